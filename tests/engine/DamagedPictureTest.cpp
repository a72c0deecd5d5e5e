#include "tests/engine/Stage.h"

#include <filesystem>

using namespace engine;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

const std::filesystem::path Assets = VELMORA_BUILD_DIR "/assets";

std::string word(std::uint32_t value) {
    return {static_cast<char>(value >> 24U), static_cast<char>(value >> 16U), static_cast<char>(value >> 8U),
            static_cast<char>(value)};
}

/// Checksums are not checked, so none is given.
std::string chunk(std::uint32_t length, const std::string& name, const std::string& data) {
    return word(length) + name + data + word(0);
}

/// Bytes replaced at a place.
std::string patched(std::string bytes, std::size_t at, const std::string& replacement) {
    return bytes.replace(at, replacement.size(), replacement);
}

using Pictures = testing_support::Stage;

/// Each is drawn beside a sound picture, through the texture's whole path: header, decoding on a thread, upload.
TEST_F(Pictures, ADamagedOneIsLoggedOnceAndDrawsNothingWhileTheRestDraw) {
    const std::string small = testing_support::fileBytes(assets.path() + '/' + image("small.png"));
    const std::string figure = testing_support::fileBytes(Assets / "character/char0_idle_0.png");
    // After the signature come the header's length and name, its size at 16, and the baker's chunk, its data at 41.
    const std::string huge = word(16384) + word(16384);
    const std::vector<std::pair<std::string, std::string>> damages{
        {"a header of 16384 squared", patched(small, 16, huge)},
        {"a header past any renderer", patched(small, 16, word(0xFFFFFFFF) + word(0xFFFFFFFF))},
        {"a text of 1.37 GB", small.substr(0, 33) + chunk(1'370'000'000, "tEXt", "Comment") + small.substr(33)},
        {"data cut short", figure.substr(0, figure.size() / 2)},
        {"a picture smaller than its part", patched(figure, 41 + 8, word(100) + word(100))},
        {"a picture and a part of 16384 squared", patched(patched(figure, 16, huge), 41 + 8, huge)},
        {"a chunk longer than the file", patched(figure, 33, word(0x7FFFFFFF))},
    };
    scene->add(sprite(image("sound.png", Green, Green)), {.at = {60, 60}});
    for (std::size_t i = 0; i < damages.size(); ++i) {
        const auto& [damage, bytes] = damages[i];
        const std::string name = "damaged" + std::to_string(i) + ".png";
        file(name, bytes);
        harness.warnings.clear();
        const auto damaged = scene->add(sprite(name), {.at = {300, 60}});
        EXPECT_EQ(pixel(60, 60), Green) << damage;
        EXPECT_EQ(pixel(300, 60), Dark) << damage;
        EXPECT_THAT(harness.warnings, ElementsAre(HasSubstr(name))) << damage;
        damaged->remove();
    }
}

/// Memory that runs out while a picture is decoded on its thread.
class Starved final : public Sprite {
public:
    using Sprite::Sprite;

private:
    Quad quad(const Transform& toScreen) const override {
        Quad quad = Sprite::quad(toScreen);
        quad.texture = m_texture;
        return quad;
    }

    Ref<const Texture> m_texture =
        std::make_shared<const Texture>(Texture{{100, 100}, []() -> TexturePixels { throw std::bad_alloc(); }});
};

TEST_F(Pictures, OneThatRunsOutOfMemoryIsLoggedAndDrawsNothing) {
    scene->add(sprite(image("sound.png", Green, Green)), {.at = {60, 60}});
    scene->add(std::make_shared<Starved>(image("starved.png")), {.at = {300, 60}});
    EXPECT_EQ(pixel(300, 60), Dark);
    EXPECT_EQ(pixel(60, 60), Green);
    EXPECT_THAT(harness.warnings, ElementsAre(HasSubstr("bad_alloc")));
}

} // namespace
