#pragma once

#include "engine/gfx/Bitmap.h"

namespace engine {

/// Decodes a PNG file straight into the bitmap that is drawn from: no image of another format, no copy in between.
/// Pixels are as SDL_image gives them. Empty when the file is missing, broken or not a PNG.
Bitmap readPng(const std::string& file);

} // namespace engine
