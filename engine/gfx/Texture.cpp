#include "engine/gfx/Texture.h"

#include "engine/gfx/PngFile.h"
#include "engine/platform/Log.h"
#include "engine/platform/System.h"

#include <array>
#include <fstream>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace engine {
namespace {

std::unordered_map<std::string, Ref<const Texture>> cache;

/// The size in a PNG file's header, in units.
std::optional<Size> readSize(const std::string& file) {
    constexpr std::string_view Start{"\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16};
    std::array<char, Start.size() + 8> header{};
    if (!std::ifstream(file, std::ios::binary).read(header.data(), header.size()) ||
        std::string_view(header.data(), Start.size()) != Start)
        return std::nullopt;

    const auto unitsAt = [&](std::size_t offset) {
        std::uint32_t pixels = 0;
        for (std::size_t i = offset; i < offset + 4; ++i)
            pixels = pixels << 8U | static_cast<unsigned char>(header[i]);
        return static_cast<float>(pixels) / ImageDensity;
    };
    return Size{unitsAt(Start.size()), unitsAt(Start.size() + 4)};
}

void reportUnreadable(const std::string& path) {
    log::warnOnce("Missing or broken image: " + path);
}

Ref<const Texture> open(const std::string& path) {
    const std::string file = assetFile(path);
    const std::optional<Size> size = readSize(file);
    if (!size) {
        reportUnreadable(path);
        return nullptr;
    }
    const auto decode = [path, file] {
        Bitmap bitmap = readPng(file);
        if (bitmap.empty())
            reportUnreadable(path);
        return bitmap;
    };
    return std::make_shared<const Texture>(Texture{*size, decode});
}

} // namespace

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
    return std::make_shared<const Texture>(Texture{size, [bitmap = std::move(bitmap)] { return bitmap; }});
}

void dropUnusedTextures() {
    std::erase_if(cache, [](const auto& entry) { return entry.second.use_count() <= 1; });
}

} // namespace engine
