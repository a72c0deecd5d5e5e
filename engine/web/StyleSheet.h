#pragma once

#include <string>
#include <string_view>

namespace engine::web {

/// The style sheet, changed where litehtml would read it otherwise than a browser does. Rules nested in others, which
/// it does not know, are left out, as by a browser that does not know them; it read their declarations as the outer
/// rule's. A media query on the colour scheme, which it took to hold whatever it asks, holds for a light one.
std::string adaptedStyleSheet(std::string_view sheet);

/// Declarations, as a rule or a style attribute holds them, with their colours in a form that litehtml reads aright.
/// One whose colour cannot be read is left out, as a browser leaves it out, where litehtml would paint it black.
std::string adaptedDeclarations(std::string_view declarations);
/// The page with the declarations of its style attributes adapted.
std::string withAdaptedStyleAttributes(std::string_view page);

} // namespace engine::web
