#pragma once

#include "Element.h"
#include "Recipe.h"

namespace baker {

/// The BMFont text, in pixels, for a page whose root has a `line-height` and whose glyphs are groups:
/// <g glyph="65" cell="x y width height">. A glyph is centred on its line and on its `advance`;
/// without one it advances by the width of its caption plus its `spacing`.
std::string describeBitmapFont(const Element& page, const Recipe& recipe);

} // namespace baker
