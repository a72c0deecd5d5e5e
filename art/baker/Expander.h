#pragma once

#include "Library.h"
#include "Recipe.h"

namespace baker {

/// Turns a recipe's source into one self-contained SVG document, by carrying out the template elements that
/// art/README.md describes. Captions are left as <caption> elements with their text and font file filled in:
/// setting type is slow, and the document is enough to tell whether the picture has changed.
Element expand(const Recipe& recipe, Library& library);

} // namespace baker
