#pragma once

// The part of a picture that the renderer gets, and the colour of its clear edges. The baker works it out once for each
// picture, keeps only that part in the file and says the rest in a chunk after the header; the engine works it out
// itself for an image without one. Both use this file, which needs nothing but the standard library, so that a baked
// picture draws exactly as the same picture unbaked would.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::kept {

/// In pixels, from the top left.
struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const Box&) const = default;
};

/// The box around all that is not wholly clear, with one clear pixel to spare for the filter; empty if nothing shows.
template <class IsClear>
Box inkedBox(int width, int height, IsClear isClear) {
    int left = width;
    int right = 0;
    int top = height;
    int bottom = 0;
    for (int y = 0; y < height; ++y) {
        int first = 0;
        int last = width;
        while (first < last && isClear(first, y))
            ++first;
        while (first < last && isClear(last - 1, y))
            --last;
        if (first < last) {
            left = std::min(left, first);
            right = std::max(right, last);
            top = std::min(top, y);
            bottom = y + 1;
        }
    }
    if (left >= right)
        return {};
    const int x = std::max(left - 1, 0);
    const int y = std::max(top - 1, 0);
    return {x, y, std::min(right + 1, width) - x, std::min(bottom + 1, height) - y};
}

/// Filtering mixes in the colour of clear pixels too. One next to ink that takes the colour of its neighbour on this
/// side keeps the edge from turning dark.
enum class Side : std::uint8_t { Left, Right, Above, Below };

/// A clear pixel that takes a neighbour's colour, counted row by row.
struct Bleed {
    std::uint32_t index;
    Side side;

    bool operator==(const Bleed&) const = default;
};

/// Every clear pixel with a neighbour that is not, in order, and the first such side in the order of `Side`.
template <class IsClear>
std::vector<Bleed> bleedsOf(int width, int height, IsClear isClear) {
    std::vector<Bleed> bleeds;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!isClear(x, y))
                continue;
            const bool inked[] = {x > 0 && !isClear(x - 1, y), x + 1 < width && !isClear(x + 1, y),
                                  y > 0 && !isClear(x, y - 1), y + 1 < height && !isClear(x, y + 1)};
            for (std::uint8_t side = 0; side < 4; ++side) {
                if (inked[side]) {
                    bleeds.push_back({static_cast<std::uint32_t>(y * width + x), static_cast<Side>(side)});
                    break;
                }
            }
        }
    }
    return bleeds;
}

/// The chunk after a baked picture's header. Its name makes it private, and unsafe to copy into an edited picture.
inline constexpr std::string_view ChunkName = "kePT";

struct Chunk {
    /// The whole picture, and where the part in the file lies in it.
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    bool opaque = false;
    /// Bleeds of the part in the file.
    std::vector<Bleed> bleeds{};
};

namespace detail {

inline void putWord(std::string& bytes, std::uint32_t word) {
    for (const unsigned shift : {24U, 16U, 8U, 0U})
        bytes.push_back(static_cast<char>(word >> shift & 0xFFU));
}

inline std::uint32_t wordAt(std::string_view bytes, std::size_t offset) {
    std::uint32_t word = 0;
    for (std::size_t i = offset; i < offset + 4; ++i)
        word = word << 8U | static_cast<unsigned char>(bytes[i]);
    return word;
}

} // namespace detail

/// The longest side of a picture: a renderer takes no larger texture.
inline constexpr std::uint32_t LargestSide = 16384;

/// The chunk's data: four words of size and place, the flags, then each bleed as a variable-length number of the pixels
/// skipped since the last, times four, plus its side.
inline std::string write(const Chunk& chunk) {
    std::string bytes;
    for (const int word : {chunk.width, chunk.height, chunk.left, chunk.top})
        detail::putWord(bytes, static_cast<std::uint32_t>(word));
    bytes.push_back(chunk.opaque ? 1 : 0);
    std::uint32_t next = 0;
    for (const Bleed& bleed : chunk.bleeds) {
        std::uint32_t number = (bleed.index - next) << 2U | static_cast<std::uint32_t>(bleed.side);
        for (; number >= 0x80; number >>= 7U)
            bytes.push_back(static_cast<char>((number & 0x7FU) | 0x80U));
        bytes.push_back(static_cast<char>(number));
        next = bleed.index + 1;
    }
    return bytes;
}

/// The bytes that hold all but the bleeds.
inline constexpr std::size_t FixedBytes = 17;

/// Null when the data is damaged. With only the fixed bytes, the bleeds are left out.
inline std::optional<Chunk> read(std::string_view data) {
    if (data.size() < FixedBytes || static_cast<unsigned char>(data[16]) > 1)
        return std::nullopt;
    Chunk chunk;
    int* const words[] = {&chunk.width, &chunk.height, &chunk.left, &chunk.top};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint32_t value = detail::wordAt(data, i * 4);
        if (value > LargestSide)
            return std::nullopt;
        *words[i] = static_cast<int>(value);
    }
    chunk.opaque = data[16] == 1;
    std::uint64_t next = 0;
    std::uint64_t number = 0;
    unsigned shift = 0;
    for (const char byte : data.substr(FixedBytes)) {
        number |= std::uint64_t{static_cast<unsigned char>(byte) & 0x7FU} << shift;
        shift += 7;
        if (static_cast<unsigned char>(byte) >= 0x80) {
            if (shift > 28)
                return std::nullopt;
            continue;
        }
        const std::uint64_t index = next + (number >> 2U);
        if (index >= std::uint64_t{LargestSide} * LargestSide)
            return std::nullopt;
        chunk.bleeds.push_back({static_cast<std::uint32_t>(index), static_cast<Side>(number & 3U)});
        next = index + 1;
        number = 0;
        shift = 0;
    }
    if (shift != 0)
        return std::nullopt;
    return chunk;
}

/// What the first bytes of a PNG file say.
struct Header {
    /// Of the picture in the file.
    int width = 0;
    int height = 0;
    std::optional<Chunk> kept;
};

/// The signature, the header chunk, and the baker's chunk as far as its bleeds.
inline constexpr std::size_t HeaderBytes = 8 + 25 + 8 + FixedBytes;

/// Null for what does not start as a PNG, or as one that no renderer could take. The chunk has its bleeds if the bytes
/// hold all of it.
inline std::optional<Header> readHeader(std::string_view start) {
    constexpr std::string_view Signature{"\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16};
    constexpr std::size_t Next = Signature.size() + 13 + 4;
    if (!start.starts_with(Signature) || start.size() < Signature.size() + 8)
        return std::nullopt;
    const std::uint32_t width = detail::wordAt(start, Signature.size());
    const std::uint32_t height = detail::wordAt(start, Signature.size() + 4);
    if (width == 0 || height == 0 || width > LargestSide || height > LargestSide)
        return std::nullopt;
    Header header{static_cast<int>(width), static_cast<int>(height), std::nullopt};
    if (start.size() < HeaderBytes || start.substr(Next + 4, 4) != ChunkName)
        return header;
    const std::size_t length = detail::wordAt(start, Next);
    if (length >= FixedBytes)
        header.kept = read(start.substr(Next + 8, start.size() >= Next + 8 + length ? length : FixedBytes));
    return header;
}

} // namespace engine::kept
