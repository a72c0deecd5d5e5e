/*
 * Hands out shared textures, cached by asset path, whose size is known at once and whose pixels
 * are made on demand. Loading reads only the PNG's header; the closure kept in the texture opens
 * the file again to decode it. A texture made from a bitmap skips the cache and carries its pixels
 * in the closure.
 */
#include "engine/gfx/Texture.h"

#include "engine/gfx/PngFile.h"
#include "engine/platform/Log.h"
#include "engine/platform/System.h"

#include <algorithm>
#include <unordered_map>

namespace engine {
namespace {

std::unordered_map<std::string, Ref<const Texture>> cache;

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
    // A baked file's own header gives only the kept part, so layout takes the whole size from the
    // chunk: 200 pixels make 100 units.
    const Size size = header->kept ? Size{units(header->kept->width), units(header->kept->height)}
                                   : Size{units(header->width), units(header->height)};
    const auto decode = [path, file] {
        TexturePixels pixels;
        // Memory that runs out for one picture leaves it broken, not the game.
        try {
            pixels = TexturePixels::fromPng(readPng(file));
        } catch (const std::exception&) {
        }
        if (pixels.width == 0)
            reportUnreadable(path);
        return pixels;
    };
    return std::make_shared<const Texture>(Texture{size, decode});
}

} // namespace

Ref<const Texture> loadTexture(const std::string& path) {
    if (path.empty())
        return nullptr;
    // A failed load stays as a null entry, so the file is not tried again while that entry lasts.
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
    // The cache's own reference counts as one. A null entry counts zero, so failed loads are
    // forgotten too.
    std::erase_if(cache, [](const auto& entry) { return entry.second.use_count() <= 1; });
}

} // namespace engine
