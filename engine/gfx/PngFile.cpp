#include "engine/gfx/PngFile.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <memory>
#include <span>

namespace engine {
namespace {

using File = std::unique_ptr<std::FILE, decltype(&std::fclose)>;

/// Palette entries, or empty.
std::span<const png_byte> alphasOf(png_structp png, png_infop info) {
    png_bytep alphas = nullptr;
    int count = 0;
    png_get_tRNS(png, info, &alphas, &count, nullptr);
    return {alphas, static_cast<std::size_t>(alphas ? count : 0)};
}

/// Where SDL_image would give a colour key instead of an alpha channel, and with it no colour to what is clear: an
/// image with a transparent colour, or a palette whose one clear entry is the only one that is not opaque.
bool hasColourKey(png_structp png, png_infop info, int type) {
    if (type != PNG_COLOR_TYPE_PALETTE)
        return png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const std::span<const png_byte> alphas = alphasOf(png, info);
    return std::ranges::count(alphas, 0) == 1 && std::ranges::count(alphas, 255) + 1 == std::ssize(alphas);
}

/// 0xAARRGGBB for each index.
std::array<std::uint32_t, 256> coloursOf(png_structp png, png_infop info, bool keyed) {
    std::array<std::uint32_t, 256> colours{};
    colours.fill(0xFF000000);
    png_colorp palette = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &palette, &count);
    const std::span<const png_byte> alphas = alphasOf(png, info);
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        const std::uint32_t alpha = i < alphas.size() ? alphas[i] : 255;
        colours[i] = alpha << 24U | std::uint32_t{palette[i].red} << 16U | std::uint32_t{palette[i].green} << 8U |
                     palette[i].blue;
        if (alpha == 0 && keyed)
            colours[i] = 0;
    }
    return colours;
}

/// Palette images, which are most of ours, are read an index row at a time and looked up into the bitmap; libpng turns
/// all others into 0xAARRGGBB in place. Its errors jump back to here, so nothing made in between may need destroying.
bool readRows(png_structp png, png_infop info, Bitmap& bitmap, std::vector<png_byte>& row, std::string& chunk) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    png_unknown_chunkp unknown = nullptr;
    for (int i = png_get_unknown_chunks(png, info, &unknown); i-- > 0;) {
        if (std::string_view(reinterpret_cast<const char*>(unknown[i].name), 4) == kept::ChunkName)
            chunk.assign(reinterpret_cast<const char*>(unknown[i].data), unknown[i].size);
    }
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int type = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &type, &interlace, nullptr, nullptr);
    const bool keyed = hasColourKey(png, info, type);
    const bool indexed = type == PNG_COLOR_TYPE_PALETTE && interlace == PNG_INTERLACE_NONE;
    const std::array<std::uint32_t, 256> colours = coloursOf(png, info, keyed);
    if (indexed) {
        png_set_packing(png);
    } else {
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_bgr(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    const int passes = indexed ? 1 : png_set_interlace_handling(png);
    png_read_update_info(png, info);

    bitmap.width = static_cast<int>(width);
    bitmap.height = static_cast<int>(height);
    bitmap.pixels.resize(std::size_t{width} * height);
    row.resize(indexed ? width : 0);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < bitmap.height; ++y) {
            std::uint32_t* pixels = &bitmap.at(0, y);
            if (!indexed) {
                png_read_row(png, reinterpret_cast<png_bytep>(pixels), nullptr);
                continue;
            }
            png_read_row(png, row.data(), nullptr);
            for (const png_byte index : row)
                *pixels++ = colours[index];
        }
    }
    png_read_end(png, nullptr);
    if (keyed && !indexed)
        std::ranges::replace_if(
            bitmap.pixels, [](std::uint32_t pixel) { return pixel < 0x01000000; }, 0);
    return true;
}

} // namespace

PngImage readPng(const std::string& file) {
    const File stream(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!stream)
        return {};
    png_structp png = png_create_read_struct(
        PNG_LIBPNG_VER_STRING, nullptr, [](png_structp failed, png_const_charp) { png_longjmp(failed, 1); },
        [](png_structp, png_const_charp) {});
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    PngImage image;
    std::vector<png_byte> row;
    std::string chunk;
    bool read = false;
    if (info) {
        png_init_io(png, stream.get());
        png_set_user_limits(png, kept::LargestSide, kept::LargestSide);
        // The checksums cost a tenth of the decoding, and guard against what a local file does not suffer: a damaged
        // one still fails where its data stops making sense.
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
        png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
        const std::string name(kept::ChunkName);
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, reinterpret_cast<png_const_bytep>(name.c_str()), 1);
        read = readRows(png, info, image.bitmap, row, chunk);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (read && !chunk.empty())
        image.kept = kept::read(chunk);
    if (!read || (!chunk.empty() && !image.kept))
        return {};
    return image;
}

std::optional<kept::Header> readPngHeader(const std::string& file) {
    std::string bytes(kept::HeaderBytes, '\0');
    std::ifstream stream(file, std::ios::binary);
    stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(stream.gcount()));
    return kept::readHeader(bytes);
}

} // namespace engine
