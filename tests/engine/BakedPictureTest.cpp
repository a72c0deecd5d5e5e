/*
 * Checks the pictures in the built asset folder against what the engine works out from their
 * pixels, then damages one picture's record of its kept part. The first test loads through the
 * same path as the game and compares size, box, opacity and pixels. The second writes each damaged
 * copy to a folder of its own and expects an empty picture and one warning.
 */
#include "engine/gfx/PngFile.h"
#include "engine/gfx/Texture.h"
#include "tests/support/Harness.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

using namespace engine;
using testing::HasSubstr;

namespace {

const std::filesystem::path Assets = VELMORA_BUILD_DIR "/assets";
const std::string Figure = "character/char0_idle_0.png";

/// What the engine would work out by itself from the picture that the baker made of what it kept.
TEST(BakedPictures, AreWhatTheEngineWouldMakeOfThemAndKeepOnlyWhatShows) {
    const testing_support::Harness harness;
    std::size_t pictures = 0;
    std::size_t baked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Assets)) {
        if (entry.path().extension() != ".png")
            continue;
        const std::string path = std::filesystem::relative(entry.path(), Assets);
        const Ref<const Texture> texture = loadTexture(path);
        ASSERT_TRUE(texture) << path;
        const TexturePixels kept = texture->decode();
        // Fills the kept part out to the whole picture and works out the box and the rest afresh,
        // so a baked value that differs shows up below.
        const TexturePixels worked = TexturePixels::of(kept.whole());
        ++pictures;
        baked += readPngHeader(entry.path())->kept.has_value();
        EXPECT_EQ(texture->size, (Size{kept.width / ImageDensity, kept.height / ImageDensity})) << path;
        EXPECT_EQ(kept.box, worked.box) << path;
        EXPECT_EQ(kept.opaque, worked.opaque) << path;
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print the pixels of both pictures on
        // a mismatch.
        EXPECT_TRUE(kept.part.pixels == worked.part.pixels) << path;
    }
    // Without a lower bound, an empty asset folder would pass the loop unnoticed.
    EXPECT_GT(pictures, 900U);
    EXPECT_EQ(baked, pictures);
}

TEST(BakedPictures, ADamagedAccountOfWhatIsKeptMakesThePictureBroken) {
    const std::string original = testing_support::fileBytes(Assets / Figure);
    // After the signature and the header, the chunk's length and name take 8 bytes; its data starts at 41.
    const std::vector<std::tuple<const char*, std::size_t, std::string>> damages{
        {"a part beyond the picture", 41 + 8, std::string("\x00\x00\x40\x00", 4)},
        {"a bleed beyond the part", 41 + 17, "\xff\xff\xff\x7f"},
        {"a bleed from outside the part", 41 + 17, std::string("\x00", 1)},
        {"an unknown flag", 41 + 16, "\x02"},
    };
    for (const auto& [damage, offset, bytes] : damages) {
        const testing_support::TempFolder assets;
        std::filesystem::create_directories(assets.path() + "/character");
        std::string damaged = original;
        // Overwrites as many bytes as it inserts, so the file keeps its length and later offsets
        // hold. Replacements with zero bytes need an explicit length above, because a plain
        // literal would end at the first zero.
        damaged.replace(offset, bytes.size(), bytes);
        std::ofstream(assets.path() + '/' + Figure, std::ios::binary) << damaged;
        testing_support::Harness harness({.assetFolder = assets.path()});
        const Ref<const Texture> texture = loadTexture(Figure);
        EXPECT_EQ(texture->decode().width, 0) << damage;
        EXPECT_THAT(harness.warnings, testing::ElementsAre(HasSubstr(Figure))) << damage;
        dropUnusedTextures();
    }
}

} // namespace
