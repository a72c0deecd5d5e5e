#pragma once

#include <string>
#include <string_view>

namespace engine::web {

/// A page's text in UTF-8. It is read in the character set that the page's media type names, else the one that a meta
/// tag near its start names, else as UTF-8. Bytes that are no text in that set each become U+FFFD.
std::string pageTextInUtf8(std::string_view body, std::string_view mediaType);

} // namespace engine::web
