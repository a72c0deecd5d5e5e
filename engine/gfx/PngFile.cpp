#include "engine/gfx/PngFile.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <functional>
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

/// Deflate packs at most 1032 bytes into one: a header that asks for more rows than that gets nothing allocated, since
/// its data would run out long before they were filled.
constexpr std::uint64_t MostInflation = 1032;

/// Whether the rows of this header, filter bytes included, could be inflated from a file of this size. This bounds the
/// packed rows, not the bitmap made of them, at four bytes a pixel: for a 1-bit palette file that is 32 times as much.
bool fitsInFile(png_structp png, png_infop info, std::uint64_t fileBytes) {
    const std::uint64_t bits = std::uint64_t{png_get_bit_depth(png, info)} * png_get_channels(png, info);
    const std::uint64_t rowBytes = (png_get_image_width(png, info) * bits + 7) / 8 + 1;
    return rowBytes * png_get_image_height(png, info) <= fileBytes * MostInflation;
}

/// A baked file holds a part of its picture, no larger than the whole that its chunk names.
bool fitsInChunk(png_structp png, png_infop info, const kept::Chunk& chunk) {
    return std::int64_t{png_get_image_width(png, info)} <= std::int64_t{chunk.width} - chunk.left &&
           std::int64_t{png_get_image_height(png, info)} <= std::int64_t{chunk.height} - chunk.top;
}

/// Palette images, which are most of ours, are read an index row at a time and looked up into the bitmap; libpng turns
/// all others into 0xAARRGGBB in place. Its errors jump back to here, so nothing made in between may need destroying.
/// The chunk is read before the pixels are allocated, so that it bounds them.
bool readRows(png_structp png, png_infop info, std::uint64_t fileBytes, PngImage& image, std::vector<png_byte>& row) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    png_unknown_chunkp unknown = nullptr;
    for (int i = png_get_unknown_chunks(png, info, &unknown); i-- > 0;) {
        if (std::string_view(reinterpret_cast<const char*>(unknown[i].name), 4) != kept::ChunkName)
            continue;
        image.kept = kept::read({reinterpret_cast<const char*>(unknown[i].data), unknown[i].size});
        if (!image.kept)
            return false;
    }
    if (!fitsInFile(png, info, fileBytes) || (image.kept && !fitsInChunk(png, info, *image.kept)))
        return false;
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

    Bitmap& bitmap = image.bitmap;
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

/// Frees libpng's state on every way out, a thrown `bad_alloc` included.
struct Reader {
    png_structp png = png_create_read_struct(
        PNG_LIBPNG_VER_STRING, nullptr, [](png_structp failed, png_const_charp) { png_longjmp(failed, 1); },
        [](png_structp, png_const_charp) {});
    png_infop info = png ? png_create_info_struct(png) : nullptr;

    Reader() = default;
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader() { png_destroy_read_struct(&png, &info, nullptr); }
};

/// `source` tells libpng where the bytes come from.
PngImage decode(std::uint64_t fileBytes, const std::function<void(png_structp)>& source) {
    const Reader reader;
    if (!reader.info)
        return {};
    source(reader.png);
    png_set_user_limits(reader.png, kept::LargestSide, kept::LargestSide);
    // No chunk is longer than the file, nor its text once inflated: the length of a damaged one is not believed.
    png_set_chunk_malloc_max(reader.png, std::max<std::uint64_t>(fileBytes, 1));
    // The checksums cost a tenth of the decoding, and guard against what a local file does not suffer: a damaged one
    // still fails where its data stops making sense.
    png_set_crc_action(reader.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_option(reader.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    // libpng only warns of a chunk longer than its limit, and reads the text and profiles that it knows in whole. None
    // of them changes a pixel here, so all but the header, palette, transparency and data are passed over unread.
    png_set_keep_unknown_chunks(reader.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    const std::string name(kept::ChunkName);
    png_set_keep_unknown_chunks(reader.png, PNG_HANDLE_CHUNK_ALWAYS, reinterpret_cast<png_const_bytep>(name.c_str()),
                                1);
    PngImage image;
    std::vector<png_byte> row;
    if (!readRows(reader.png, reader.info, fileBytes, image, row))
        return {};
    return image;
}

void readMemory(png_structp png, png_bytep data, std::size_t size) {
    auto& rest = *static_cast<std::string_view*>(png_get_io_ptr(png));
    if (size > rest.size())
        png_error(png, "cut short");
    std::copy_n(rest.data(), size, data);
    rest.remove_prefix(size);
}

void writeMemory(png_structp png, png_bytep data, std::size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

/// libpng's errors jump back to here, so nothing made in between may need destroying.
bool writeRows(png_structp png, png_infop info, const Bitmap& bitmap, int level, std::vector<png_byte>& row,
               std::string& bytes) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &bytes, writeMemory, nullptr);
    png_set_compression_level(png, level);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, level == 0 ? PNG_FILTER_NONE : PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.width), static_cast<png_uint_32>(bitmap.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            const std::uint32_t pixel = bitmap.at(x, y);
            png_byte* out = &row[static_cast<std::size_t>(x) * 4];
            out[0] = static_cast<png_byte>(pixel >> 16U);
            out[1] = static_cast<png_byte>(pixel >> 8U);
            out[2] = static_cast<png_byte>(pixel);
            out[3] = static_cast<png_byte>(pixel >> 24U);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    return true;
}

} // namespace

std::string encodePng(const Bitmap& bitmap, int compressionLevel) {
    if (bitmap.empty())
        return {};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(static_cast<std::size_t>(bitmap.width) * 4);
    std::string bytes;
    const bool written = info && writeRows(png, info, bitmap, compressionLevel, row, bytes);
    png_destroy_write_struct(&png, &info);
    return written ? bytes : std::string();
}

PngImage readPng(const std::string& file) {
    // Close-on-exec, for the reason that `fileContents` gives.
    const File stream(std::fopen(file.c_str(), "rbe"), &std::fclose);
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(file, error);
    if (!stream || error)
        return {};
    return decode(bytes, [&](png_structp png) { png_init_io(png, stream.get()); });
}

PngImage decodePng(std::string_view bytes) {
    return decode(bytes.size(), [&](png_structp png) { png_set_read_fn(png, &bytes, readMemory); });
}

std::optional<kept::Header> readPngHeader(const std::string& file) {
    std::string bytes(kept::HeaderBytes, '\0');
    const File stream(std::fopen(file.c_str(), "rbe"), &std::fclose);
    bytes.resize(stream ? std::fread(bytes.data(), 1, bytes.size(), stream.get()) : 0);
    return kept::readHeader(bytes);
}

} // namespace engine
