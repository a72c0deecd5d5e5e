#pragma once

#include "engine/gfx/Bitmap.h"
#include "engine/gfx/KeptPart.h"

#include <string>

namespace engine {

/// A PNG file: its pixels as SDL_image would give them, and what the baker says of them.
struct PngImage {
    Bitmap bitmap;
    std::optional<kept::Chunk> kept;
};

/// Decodes straight into the bitmap that is drawn from: no image of another format, no copy in between. The bitmap is
/// empty when the file is missing, broken or not a PNG, and so is a baked one whose chunk is damaged. A header that
/// asks for more pixels than the file's bytes could hold, or than its chunk says the picture has, is broken before
/// anything is allocated for it.
PngImage readPng(const std::string& file);
/// The same for a file's bytes.
PngImage decodePng(std::string_view bytes);

/// The bitmap as a PNG file's bytes, at a zlib level from 0 (none) to 9; empty if it cannot be written.
std::string encodePng(const Bitmap& bitmap, int compressionLevel);

/// Null when the file is missing or not a PNG.
std::optional<kept::Header> readPngHeader(const std::string& file);

} // namespace engine
