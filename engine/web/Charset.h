#pragma once

#include <string>
#include <string_view>

namespace engine::web {

/// A page's text in UTF-8, decoded as a browser decodes it. A byte order mark decides the character set, else the
/// page's media type, else a meta tag near its start (where a set that reads ASCII otherwise, such as UTF-16, means
/// UTF-8), else it is UTF-8. A name that no set goes by is passed over. Bytes that are no text in that set become
/// U+FFFD.
std::string pageTextInUtf8(std::string_view body, std::string_view mediaType);

} // namespace engine::web
