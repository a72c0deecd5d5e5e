#pragma once

#include "Files.h"

#include <cstdint>

namespace baker {

/// Pixels with straight (not premultiplied) alpha.
class Image {
public:
    static Image render(const std::string& svg, int width, int height);

    /// Without its empty margins.
    Image cropped() const;
    /// With a palette of 256 colours, at a third of the size, if the eye would not tell; otherwise in full colour.
    void save(const fs::path& file) const;

private:
    struct Pixel {
        std::uint8_t red, green, blue, alpha;
    };

    Image(int width, int height) : m_width(width), m_height(height), m_pixels(std::size_t(width) * height) {}
    Pixel& at(int x, int y) { return m_pixels[y * m_width + x]; }
    const Pixel& at(int x, int y) const { return m_pixels[y * m_width + x]; }

    int m_width;
    int m_height;
    std::vector<Pixel> m_pixels;
};

} // namespace baker
