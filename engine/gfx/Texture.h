#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/gfx/Bitmap.h"

#include <functional>
#include <string>

namespace engine {

/// Image files hold this many pixels for each unit of layout.
inline constexpr float ImageDensity = 2;

/// An image that never changes. Its pixels are only made when it is first drawn, possibly on another thread.
struct Texture {
    Size size;
    std::function<Bitmap()> pixels;
};

/// The cached image at `path` in the asset tree. A missing or broken one is logged once and is null.
Ref<const Texture> loadTexture(const std::string& path);

/// A texture over pixels that are already there.
Ref<const Texture> makeTexture(Bitmap bitmap, float pixelsPerUnit);

/// Forgets every cached image that no node or animation holds.
void dropUnusedTextures();

} // namespace engine
