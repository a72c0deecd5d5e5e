#include "engine/gfx/Texture.h"

#include "engine/gfx/PngFile.h"
#include "engine/platform/Log.h"
#include "engine/platform/System.h"

#include <algorithm>
#include <unordered_map>

namespace engine {
namespace {

constexpr std::uint32_t AlphaBits = 0xFF000000;

std::unordered_map<std::string, Ref<const Texture>> cache;

/// Gives each clear pixel its neighbour's colour. False when one lies outside the part.
bool bleed(Bitmap& part, const std::vector<kept::Bleed>& bleeds) {
    if (part.empty())
        return bleeds.empty();
    const std::ptrdiff_t width = part.width;
    const std::ptrdiff_t offsets[] = {-1, 1, -width, width};
    for (const kept::Bleed& bleed : bleeds) {
        const std::ptrdiff_t x = bleed.index % width;
        const std::ptrdiff_t y = bleed.index / width;
        const bool inside[] = {x > 0, x + 1 < width, y > 0, y + 1 < part.height};
        if (y >= part.height || !inside[static_cast<int>(bleed.side)])
            return false;
        std::uint32_t* pixel = &part.pixels[bleed.index];
        *pixel = pixel[offsets[static_cast<int>(bleed.side)]] & ~AlphaBits;
    }
    return true;
}

/// What the baker has worked out, or else what the image says by itself.
TexturePixels prepared(PngImage image) {
    if (!image.kept)
        return TexturePixels::of(image.bitmap);
    kept::Chunk& chunk = *image.kept;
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

void reportUnreadable(const std::string& path) {
    log::warnOnce("Missing or broken image: " + path);
}

Ref<const Texture> open(const std::string& path) {
    const std::string file = assetFile(path);
    const std::optional<kept::Header> header = readPngHeader(file);
    if (!header) {
        reportUnreadable(path);
        return nullptr;
    }
    const auto units = [](int pixels) { return static_cast<float>(pixels) / ImageDensity; };
    const Size size = header->kept ? Size{units(header->kept->width), units(header->kept->height)}
                                   : Size{units(header->width), units(header->height)};
    const auto decode = [path, file] {
        TexturePixels pixels;
        // Memory that runs out for one picture leaves it broken, not the game.
        try {
            pixels = prepared(readPng(file));
        } catch (const std::exception&) {
        }
        if (pixels.width == 0)
            reportUnreadable(path);
        return pixels;
    };
    return std::make_shared<const Texture>(Texture{size, decode});
}

} // namespace

TexturePixels TexturePixels::of(const Bitmap& whole) {
    const auto isClear = [&](int x, int y) { return (whole.at(x, y) & AlphaBits) == 0; };
    TexturePixels pixels{whole.width, whole.height, kept::inkedBox(whole.width, whole.height, isClear), {}};
    const kept::Box& box = pixels.box;
    if (box.empty())
        return pixels;
    pixels.part = Bitmap(box.width, box.height);
    for (int y = 0; y < box.height; ++y)
        std::copy_n(whole.pixels.begin() + (box.y + y) * whole.width + box.x, box.width, &pixels.part.at(0, y));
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
    return prepared(std::move(image)).whole();
}

Ref<const Texture> loadTexture(const std::string& path) {
    if (path.empty())
        return nullptr;
    const auto [entry, isNew] = cache.try_emplace(path);
    if (isNew)
        entry->second = open(path);
    return entry->second;
}

Ref<const Texture> makeTexture(Bitmap bitmap, float pixelsPerUnit) {
    const Size size{static_cast<float>(bitmap.width) / pixelsPerUnit,
                    static_cast<float>(bitmap.height) / pixelsPerUnit};
    return std::make_shared<const Texture>(
        Texture{size, [bitmap = std::move(bitmap)] { return TexturePixels::of(bitmap); }});
}

void dropUnusedTextures() {
    std::erase_if(cache, [](const auto& entry) { return entry.second.use_count() <= 1; });
}

} // namespace engine
