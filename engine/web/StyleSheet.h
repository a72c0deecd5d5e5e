#pragma once

#include <string>
#include <string_view>

namespace engine::web {

/// The style sheet without the rules nested inside other rules. litehtml does not know them, and read their
/// declarations as those of the outer rule; a browser that does not know them leaves them out.
std::string withoutNestedRules(std::string_view sheet);

} // namespace engine::web
