/*
 * Checks a frame buffer received from another process, maps it read-only and copies frames out of
 * it. A message passes through map, which alone can construct the object; after that, copy turns
 * one slot into a Bitmap that no longer depends on the mapping. The checks in map are what keep
 * the reads in copy within bounds.
 */
#include "engine/web/ReceivedSurface.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>

namespace engine::web {
namespace {

constexpr int Slots = 2;

// Undoes the multiplication by alpha, rounding to nearest: a channel of 64 at alpha 128 gives (64
// * 255 + 64) / 128 = 128. A channel greater than its alpha is held at 255, or it would spill into
// the next one. Alpha 0 returns early, as it cannot be divided by.
std::uint32_t straight(std::uint32_t pixel) {
    const std::uint32_t alpha = pixel >> 24U;
    if (alpha == 0xFFU || alpha == 0)
        return alpha == 0 ? 0 : pixel;
    std::uint32_t result = alpha << 24U;
    for (const unsigned shift : {0U, 8U, 16U}) {
        const std::uint32_t channel = (pixel >> shift) & 0xFFU;
        result |= std::min(0xFFU, (channel * 0xFFU + alpha / 2) / alpha) << shift;
    }
    return result;
}

} // namespace

std::unique_ptr<ReceivedSurface> ReceivedSurface::map(const Message& message, int maxWidth, int maxHeight,
                                                      std::string& why) {
    const std::optional<int> width = message.integer(0);
    const std::optional<int> height = message.integer(1);
    const std::optional<int> stride = message.integer(2);
    // Rows may be padded, but by no more than a row of the widest frame.
    if (!width || !height || !stride || *width < 1 || *height < 1 || *width > maxWidth || *height > maxHeight ||
        *stride < *width * 4 || *stride > maxWidth * 4 || *stride % 4 != 0) {
        why = "a surface of a size that the view did not ask for: " + message.text;
        return nullptr;
    }
    const int descriptor = message.descriptor.get();
    // Fails for files that do not support seals, so an ordinary file is refused. The seal is
    // checked before the size is read, so the size cannot fall afterwards.
    const int seals = descriptor >= 0 ? fcntl(descriptor, F_GET_SEALS) : -1;
    struct stat file {};
    if (seals < 0 || (seals & F_SEAL_SHRINK) == 0 || fstat(descriptor, &file) != 0) {
        why = "a surface in memory that may shrink";
        return nullptr;
    }
    // Both slots lie one after the other: 640 x 480 with a stride of 2560 needs 2,457,600 bytes.
    const std::size_t length = static_cast<std::size_t>(*height) * static_cast<std::size_t>(*stride) * Slots;
    if (static_cast<std::size_t>(file.st_size) < length) {
        why = "a surface larger than its memory";
        return nullptr;
    }
    // The mapping stays valid after the descriptor is closed, so the descriptor is not kept.
    void* data = mmap(nullptr, length, PROT_READ, MAP_SHARED, descriptor, 0);
    if (data == MAP_FAILED) {
        why = "a surface that cannot be mapped";
        return nullptr;
    }
    return std::unique_ptr<ReceivedSurface>(new ReceivedSurface(static_cast<const std::byte*>(data), length, *width,
                                                                *height, static_cast<std::size_t>(*stride)));
}

ReceivedSurface::~ReceivedSurface() {
    munmap(const_cast<std::byte*>(m_data), m_length);
}

Bitmap ReceivedSurface::copy(int slot) const {
    if (slot < 0 || slot >= Slots)
        return {};
    Bitmap bitmap(m_width, m_height);
    const std::byte* start = m_data + static_cast<std::size_t>(slot) * m_height * m_stride;
    for (int y = 0; y < m_height; ++y) {
        // The stride is a multiple of 4, which keeps each row aligned for whole pixels; padding at
        // its end is skipped.
        const auto* row = reinterpret_cast<const std::uint32_t*>(start + y * m_stride);
        std::uint32_t* out = &bitmap.at(0, y);
        for (int x = 0; x < m_width; ++x)
            out[x] = straight(row[x]);
    }
    return bitmap;
}

} // namespace engine::web
