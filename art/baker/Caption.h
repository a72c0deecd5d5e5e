#pragma once

#include "Element.h"

namespace baker {

/// Replaces each <caption> below `root` by a <path> of its letters, fitted to the caption's box.
/// A text that is too long is first narrowed, then made smaller; one that would become too small is an error.
void setCaptions(Element& root);

} // namespace baker
