#pragma once

#include "engine/gfx/Bitmap.h"

#include <string_view>

namespace engine::web {

/// Decodes a PNG or a JPEG from a stranger. Empty for anything else, and for one that declares more pixels than this.
Bitmap decodeImage(std::string_view bytes, std::size_t maxPixels);

} // namespace engine::web
