#include "engine/web/ImageDecoder.h"

#include <optional>

namespace engine::web {
namespace {

/// Bytes beyond the end read as nothing.
std::uint64_t bigEndian(std::string_view bytes, std::size_t at, std::size_t count) {
    std::uint64_t value = 0;
    for (const unsigned char byte : bytes.substr(std::min(at, bytes.size()), count))
        value = value << 8 | byte;
    return value;
}

std::optional<std::uint64_t> jpegPixels(std::string_view bytes) {
    constexpr std::uint64_t BaselineFrame = 0xFFC0;
    constexpr std::uint64_t ProgressiveFrame = 0xFFC2;
    // Each segment is a marker and a length; that of a frame goes on with the precision, the height and the width.
    for (std::size_t at = 2; at < bytes.size(); at += 2 + bigEndian(bytes, at + 2, 2)) {
        const std::uint64_t marker = bigEndian(bytes, at, 2);
        if (marker >= BaselineFrame && marker <= ProgressiveFrame)
            return bigEndian(bytes, at + 5, 2) * bigEndian(bytes, at + 7, 2);
    }
    return std::nullopt;
}

/// A small file can declare gigabytes of pixels, so the header is read before the decoder sees it.
std::optional<std::uint64_t> declaredPixels(std::string_view bytes) {
    if (bytes.starts_with("\x89PNG"))
        return bigEndian(bytes, 16, 4) * bigEndian(bytes, 20, 4);
    if (bytes.starts_with("\xFF\xD8"))
        return jpegPixels(bytes);
    return std::nullopt;
}

} // namespace

Bitmap decodeImage(std::string_view bytes, std::size_t maxPixels) {
    const auto pixels = declaredPixels(bytes);
    return pixels && *pixels <= maxPixels ? Bitmap::decode(bytes) : Bitmap{};
}

} // namespace engine::web
