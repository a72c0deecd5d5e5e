#pragma once

#include "engine/gfx/Bitmap.h"
#include "engine/gfx/KeptPart.h"

namespace engine {

/// A PNG file: its pixels as SDL_image would give them, and what the baker says of them.
struct PngImage {
    Bitmap bitmap;
    std::optional<kept::Chunk> kept;
};

/// Decodes straight into the bitmap that is drawn from: no image of another format, no copy in between. The bitmap is
/// empty when the file is missing, broken or not a PNG, and so is a baked one whose chunk is damaged.
PngImage readPng(const std::string& file);

/// Null when the file is missing or not a PNG.
std::optional<kept::Header> readPngHeader(const std::string& file);

} // namespace engine
