#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine::web {

/// Both sides are at least 1 and at most `MaxSide`, so that their product fits.
struct PixelSize {
    static constexpr std::int64_t MaxSide = 0x7FFFFFFF;

    std::int64_t width = 0;
    std::int64_t height = 0;

    std::int64_t count() const { return width * height; }
};

/// The size that a PNG, GIF, JPEG, BMP, WebP or SVG file says it has, read without decoding it: a small file can ask
/// for more memory than a page may use. That of a baked picture is the whole picture's, and that of a GIF holds its
/// largest frame. Nothing when the format is another, the header is cut short, or a side is not a size.
std::optional<PixelSize> imageHeaderSize(std::string_view file);

} // namespace engine::web
