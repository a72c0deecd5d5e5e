#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/gfx/Bitmap.h"
#include "engine/gfx/KeptPart.h"

#include <functional>
#include <string>

namespace engine {

struct PngImage;

/// Image files hold this many pixels for each unit of layout.
inline constexpr float ImageDensity = 2;

/// What a renderer gets of an image: the part that shows. Clear margins cost no memory and no drawing.
struct TexturePixels {
    /// The whole image in pixels, and the box of it that is kept: all that shows and a clear pixel to spare.
    int width = 0;
    int height = 0;
    kept::Box box;
    /// The pixels of the box. Clear ones next to ink have taken its colour.
    Bitmap part;
    bool opaque = false;

    /// Works the part out from the whole image.
    static TexturePixels of(const Bitmap& whole);
    /// What the baker has worked out, or else what the image says by itself. Empty for a damaged chunk.
    static TexturePixels fromPng(PngImage image);
    /// The whole image again, clear outside the box.
    Bitmap whole() const;
};

/// An image that never changes. Its pixels are only made when it is first drawn, possibly on another thread.
struct Texture {
    Size size;
    /// Empty for a broken image.
    std::function<TexturePixels()> decode;

    Bitmap pixels() const { return decode().whole(); }
};

/// A PNG file's bytes as one picture: a baked one whole, at the size it had before the baker kept a part of it. Empty
/// for a broken one.
Bitmap wholePicture(std::string_view png);

/// The cached image at `path` in the asset tree. A missing or broken one is logged once and is null.
Ref<const Texture> loadTexture(const std::string& path);

/// A texture over pixels that are already there.
Ref<const Texture> makeTexture(Bitmap bitmap, float pixelsPerUnit);

/// Forgets every cached image that no node or animation holds.
void dropUnusedTextures();

} // namespace engine
