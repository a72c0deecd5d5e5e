#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

/// Pixels in memory, top row first: 0xAARRGGBB with straight alpha.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Bitmap() = default;
    Bitmap(int width, int height, std::uint32_t fill = 0)
        : width(width), height(height), pixels(static_cast<std::size_t>(width) * height, fill) {}

    /// Empty when the file is missing or broken.
    static Bitmap load(const std::string& file);
    /// The same for a file's bytes.
    static Bitmap decode(std::string_view bytes);
    /// Empty for a null surface.
    static Bitmap copyOf(SDL_Surface* surface);

    bool savePng(const std::string& file) const;

    bool empty() const { return pixels.empty(); }
    std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

} // namespace engine
