/*
 * Writes 2 x 2 images through libpng and compares what readPng decodes with what Bitmap::load
 * gives for the same file. Cut, foreign, absent and lying files must come back as an empty bitmap
 * instead. The memory test caps the address space of its process for good, so it runs in a child
 * process that exits with the answer.
 */
#include "engine/gfx/PngFile.h"
#include "tests/support/Harness.h"

#include <gmock/gmock.h>
#include <png.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <span>

using namespace engine;

namespace {

/// Four pixels, given as 0xRRGGBBAA: clear with a colour, half red, opaque blue, opaque white.
constexpr std::array<std::uint32_t, 4> Pixels{0x40608000, 0xff000080, 0x0000ffff, 0xffffffff};

// Red goes first whatever the byte order of the machine: 0x40608000 becomes 40 60 80 00.
std::vector<png_byte> bytesOf(std::span<const std::uint32_t> rgba) {
    std::vector<png_byte> bytes;
    for (const std::uint32_t pixel : rgba) {
        for (const unsigned shift : {24U, 16U, 8U, 0U})
            bytes.push_back(static_cast<png_byte>(pixel >> shift));
    }
    return bytes;
}

/// Writes 2 x 2 pixels in one of the formats of libpng's simple API, converted by libpng. With a colormap, each pixel
/// is an entry of its own.
void write(const std::string& file, std::uint32_t format, std::span<const std::uint32_t> rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA;
    // This first file is a stepping stone: libpng reads it back in the wanted format, and the
    // second write replaces it.
    ASSERT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, bytesOf(rgba).data(), 0, nullptr));

    png_image reread{};
    reread.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&reread, file.c_str()));
    // The format must be set before PNG_IMAGE_SIZE, which depends on it: 16 bytes for RGBA, 32 for
    // the linear 16-bit one. Without the colormap flag the four colours come back as plain pixels,
    // ready to serve as the map's entries.
    reread.format = format & ~PNG_FORMAT_FLAG_COLORMAP;
    std::vector<png_byte> converted(PNG_IMAGE_SIZE(reread));
    ASSERT_TRUE(png_image_finish_read(&reread, nullptr, converted.data(), 0, nullptr));

    image.format = format;
    image.colormap_entries = 4;
    const std::array<png_byte, 4> entries{0, 1, 2, 3};
    const bool colormap = (format & PNG_FORMAT_FLAG_COLORMAP) != 0;
    ASSERT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, colormap ? entries.data() : converted.data(), 0,
                                        colormap ? converted.data() : nullptr));
}

TEST(PngFile, EveryKindOfPngDecodesToThePixelsThatSdlImageGives) {
    const testing_support::TempFolder folder;
    // The half red of Pixels is opaque here, which leaves a single colour with alpha, and that one
    // fully clear.
    const std::uint32_t keyed[] = {0x40608000, 0xff0000ff, 0x0000ffff, 0xffffffff};
    const std::vector<std::tuple<const char*, std::uint32_t, std::span<const std::uint32_t>>> cases{
        {"rgba", PNG_FORMAT_RGBA, Pixels},
        {"rgb", PNG_FORMAT_RGB, Pixels},
        {"grey", PNG_FORMAT_GRAY, Pixels},
        {"grey and alpha", PNG_FORMAT_GA, Pixels},
        {"16 bits", PNG_FORMAT_LINEAR_RGB_ALPHA, Pixels},
        {"palette with alpha", PNG_FORMAT_RGBA_COLORMAP, Pixels},
        {"palette without", PNG_FORMAT_RGB_COLORMAP, Pixels},
        {"palette with one clear colour", PNG_FORMAT_RGBA_COLORMAP, keyed},
    };
    for (const auto& [kind, format, pixels] : cases) {
        const std::string file = folder.path() + "/image.png";
        write(file, format, pixels);
        const Bitmap expected = Bitmap::load(file);
        // Two empty bitmaps would have equal pixels, so the reference must have loaded.
        ASSERT_FALSE(expected.empty()) << kind;
        const Bitmap decoded = readPng(file).bitmap;
        // The pixel list is flat, so a 4 x 1 image would match it too.
        EXPECT_EQ(decoded.width, 2) << kind;
        EXPECT_THAT(decoded.pixels, testing::ElementsAreArray(expected.pixels)) << kind;
    }
}

TEST(PngFile, ABrokenOrForeignFileIsEmpty) {
    const testing_support::TempFolder folder;
    const std::string file = folder.path() + "/image.png";
    write(file, PNG_FORMAT_RGBA, Pixels);
    // The end chunk takes 12 bytes, so a cut of 20 reaches into the image data's chunk.
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 20);
    EXPECT_TRUE(readPng(file).bitmap.empty());
    std::ofstream(file) << "GIF89a";
    EXPECT_TRUE(readPng(file).bitmap.empty());
    EXPECT_TRUE(readPng(folder.path() + "/absent.png").bitmap.empty());
}

/// Whether the file decodes as broken with only this much more address space than is in use.
bool brokenWithin(std::string_view file, std::size_t spare) {
    std::size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    // RLIMIT_AS counts bytes, while statm's first number is the total size in pages. The limit is
    // not lifted afterwards, so the calling process should be about to end.
    const rlimit limit{pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + spare, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    return decodePng(file).bitmap.empty();
}

TEST(PngFile, AHeaderLargerThanItsFileCouldFillGetsNoMemory) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizer holds address space of its own";
#endif
    const testing_support::TempFolder folder;
    const std::string file = folder.path() + "/image.png";
    write(file, PNG_FORMAT_RGBA, Pixels);
    std::string bytes = testing_support::fileBytes(file);
    // 16384 squared, where the header's size lies.
    bytes.replace(16, 8, std::string("\0\0\x40\0\0\0\x40\0", 8));
    // Deflate expands data by about 1032 to 1 at best, so fewer than 100 bytes can hold roughly
    // 100 KB of pixels, far from 1 GiB.
    ASSERT_LT(bytes.size(), 100U);
    // What the header asks for, 1 GiB, cannot be had: a decoder that tried would throw.
    EXPECT_EXIT(std::_Exit(brokenWithin(bytes, std::size_t{256} << 20U) ? 0 : 1), testing::ExitedWithCode(0), "");
}

} // namespace
