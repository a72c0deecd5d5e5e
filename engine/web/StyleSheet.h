#pragma once

#include <string>
#include <string_view>

namespace engine::web {

/// The style sheet, changed where litehtml would read it otherwise than a browser does. Rules nested in others, which
/// it does not know, are left out, as by a browser that does not know them; it read their declarations as the outer
/// rule's. A media query on the colour scheme, which it took to hold whatever it asks, holds for a light one.
std::string adaptedStyleSheet(std::string_view sheet);

} // namespace engine::web
