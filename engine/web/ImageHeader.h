#pragma once

#include <optional>
#include <string_view>

namespace engine::web {

struct PixelSize {
    long width = 0;
    long height = 0;

    long long count() const { return static_cast<long long>(width) * height; }
};

/// The size that a PNG, GIF, JPEG, BMP, WebP or SVG file says it has, read without decoding it: a small file can ask
/// for more memory than a page may use. Nothing when the format is another or the header is cut short.
std::optional<PixelSize> imageHeaderSize(std::string_view file);

} // namespace engine::web
