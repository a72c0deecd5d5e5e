/*
 * Builds minimal PNG, BMP, SVG and GIF files in memory, each with chosen dimensions, and checks
 * the pixel count that imageHeaderSize reads from them. The two byte-order helpers write the
 * numbers and the four format helpers put the headers around them. One table then pairs each file
 * with its count, or with nothing where the size must be refused.
 */
#include "engine/web/ImageHeader.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <string>

namespace {

using engine::web::imageHeaderSize;

std::string bigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24U), static_cast<char>(value >> 16U), static_cast<char>(value >> 8U),
            static_cast<char>(value)};
}

// Puts the lowest byte first and cuts off what does not fit: 10 in two bytes is 0A 00. More than
// four bytes would shift past the width of the value.
std::string littleEndian(std::uint32_t value, int bytes) {
    std::string text;
    for (int i = 0; i < bytes; ++i)
        text.push_back(static_cast<char>(value >> (8 * i)));
    return text;
}

std::string png(std::uint32_t width, std::uint32_t height) {
    // The explicit lengths keep the zero bytes, at which a plain literal would end: 8 of
    // signature, 4 of chunk length and 4 of chunk name make 16.
    return std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + bigEndian(width) + bigEndian(height) +
           std::string("\x08\x06\0\0\0", 5);
}

std::string bmp(std::uint32_t width, std::uint32_t height) {
    return "BM" + std::string(12, '\0') + littleEndian(40, 4) + littleEndian(width, 4) + littleEndian(height, 4);
}

std::string svg(const std::string& attributes) {
    return "<svg xmlns='http://www.w3.org/2000/svg' " + attributes + "></svg>";
}

/// A logical screen of 10 x 10 with one frame of this size, which is what a decoder allocates.
std::string gif(std::uint16_t frameWidth, std::uint16_t frameHeight) {
    const std::string extension = std::string("\x21\xF9\x04\0\0\0\0\0", 8);
    return "GIF89a" + littleEndian(10, 2) + littleEndian(10, 2) + std::string("\0\0\0", 3) + extension + "\x2C" +
           littleEndian(0, 4) + littleEndian(frameWidth, 2) + littleEndian(frameHeight, 2) +
           std::string("\0\x02\x02\x4C\x01\0\x3B", 7);
}

/// A size that overflows, is not one, or hides in a frame: none may come out as a count that fits a budget.
TEST(ImageHeader, CountsEveryPixelThatADecoderWouldMakeAndRefusesWhatIsNoSize) {
    // A BMP height of -20 counts as 20 rows, so 10 x 20 = 200. The SVG without a height takes 20
    // from its viewBox, unscaled. A GIF frame of 4 x 4 still counts the whole 10 x 10 screen.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases{
        {png(0xFFFFFFFF, 0xFFFFFFFF), std::nullopt},
        {png(0, 10), std::nullopt},
        {png(300, 200), 300 * 200},
        {bmp(0x80000000, 10), std::nullopt},
        {bmp(10, 0x80000000), std::nullopt},
        {bmp(10, static_cast<std::uint32_t>(-20)), 200},
        {svg("width='1e300' height='10'"), std::nullopt},
        {svg("width='1e400' height='10'"), std::nullopt},
        {svg("width='10' height='nan'"), std::nullopt},
        {svg("width='-10' height='10'"), std::nullopt},
        {svg("viewBox='0 0 -100 -100'"), std::nullopt},
        {svg("width='10' viewBox='0 0 40 20'"), 200},
        {gif(20000, 20000), std::int64_t{20000} * 20000},
        {gif(4, 4), 100},
    };
    for (const auto& [file, count] : cases) {
        const auto size = imageHeaderSize(file);
        EXPECT_EQ(size ? std::optional(size->count()) : std::nullopt, count) << testing::PrintToString(file);
    }
}

} // namespace
