/*
 * Turns a whole bitmap or a decoded PNG into the part that a renderer gets, and back into a whole
 * picture. A chunk's box and bleeds are checked against the pixels before use; without a chunk,
 * both are worked out from the pixels. A result of width 0 stands for a broken image.
 */
#include "engine/gfx/PngFile.h"
#include "engine/gfx/Texture.h"

#include <algorithm>

// Apart from the texture cache, so that a program without the renderer can make whole pictures too.
namespace engine {
namespace {

constexpr std::uint32_t AlphaBits = 0xFF000000;

/// Gives each clear pixel its neighbour's colour. False when one lies outside the part.
bool bleed(Bitmap& part, const std::vector<kept::Bleed>& bleeds) {
    if (part.empty())
        return bleeds.empty();
    const std::ptrdiff_t width = part.width;
    const std::ptrdiff_t offsets[] = {-1, 1, -width, width};
    for (const kept::Bleed& bleed : bleeds) {
        // In a part 10 wide, index 23 is x 3, y 2, and `Above` reads index 13.
        const std::ptrdiff_t x = bleed.index % width;
        const std::ptrdiff_t y = bleed.index / width;
        // Without this, `Left` at x 0 would take its colour from the end of the row above.
        const bool inside[] = {x > 0, x + 1 < width, y > 0, y + 1 < part.height};
        if (y >= part.height || !inside[static_cast<int>(bleed.side)])
            return false;
        // Alpha is masked off, so the pixel stays clear and only filtering sees its new colour.
        std::uint32_t* pixel = &part.pixels[bleed.index];
        *pixel = pixel[offsets[static_cast<int>(bleed.side)]] & ~AlphaBits;
    }
    return true;
}

} // namespace

TexturePixels TexturePixels::fromPng(PngImage image) {
    if (!image.kept)
        return TexturePixels::of(image.bitmap);
    kept::Chunk& chunk = *image.kept;
    // Braces evaluate from left to right, so the bitmap's size is read before it is moved from.
    TexturePixels pixels{chunk.width,
                         chunk.height,
                         {chunk.left, chunk.top, image.bitmap.width, image.bitmap.height},
                         std::move(image.bitmap),
                         chunk.opaque};
    if (pixels.box.x + pixels.box.width > pixels.width || pixels.box.y + pixels.box.height > pixels.height ||
        !bleed(pixels.part, chunk.bleeds))
        return {};
    return pixels;
}

TexturePixels TexturePixels::of(const Bitmap& whole) {
    const auto isClear = [&](int x, int y) { return (whole.at(x, y) & AlphaBits) == 0; };
    TexturePixels pixels{whole.width, whole.height, kept::inkedBox(whole.width, whole.height, isClear), {}};
    const kept::Box& box = pixels.box;
    // A wholly clear image keeps its width and height, which tells it from a broken one.
    if (box.empty())
        return pixels;
    pixels.part = Bitmap(box.width, box.height);
    for (int y = 0; y < box.height; ++y)
        std::copy_n(whole.pixels.begin() + (box.y + y) * whole.width + box.x, box.width, &pixels.part.at(0, y));
    // Alpha is the top byte, so only pixels with alpha 255 reach `AlphaBits`. An opaque image has
    // no clear pixels to bleed into.
    pixels.opaque = std::ranges::all_of(whole.pixels, [](std::uint32_t pixel) { return pixel >= AlphaBits; });
    if (!pixels.opaque)
        bleed(pixels.part,
              kept::bleedsOf(box.width, box.height, [&](int x, int y) { return isClear(box.x + x, box.y + y); }));
    return pixels;
}

Bitmap TexturePixels::whole() const {
    Bitmap bitmap(width, height);
    for (int y = 0; y < box.height; ++y)
        std::copy_n(part.pixels.begin() + y * box.width, box.width, &bitmap.at(box.x, box.y + y));
    return bitmap;
}

Bitmap wholePicture(std::string_view png) {
    PngImage image = decodePng(png);
    if (!image.kept)
        return std::move(image.bitmap);
    return TexturePixels::fromPng(std::move(image)).whole();
}

} // namespace engine
