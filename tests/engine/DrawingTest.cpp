/*
 * Draws small scenes and reads single pixels back to check placement, blending, text, missing
 * assets, window shapes and captures. Test pictures measure 40 by 20 units and take one colour for
 * each half, so a pixel tells which part landed where. Positions count from the bottom left
 * corner, and Dark means that nothing was drawn.
 */
#include "engine/platform/System.h"
#include "engine/scene/Scene.h"
#include "engine/ui/BitmapLabel.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/TextLabel.h"
#include "tests/engine/Stage.h"

#include <filesystem>

using namespace engine;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using Drawing = testing_support::Stage;

TEST_F(Drawing, AChildIsPlacedFromItsParentsCornerAndIsNeitherMirroredNorFadedWithIt) {
    const auto parent = scene->add(sprite(image("parent.png", Red, 0)), {.at = {200, 100}, .scale = 2});
    // At twice its size the parent spans 160 to 240 across and 80 to 120 up. The child's 20 units
    // up become 40, so its corner lies at 160, 120. Green staying on the left shows that mirroring
    // does not reach it.
    parent->add(sprite(image("child.png", Green, Blue)), {.at = {0, 20}, .anchor = anchor::BottomLeft});
    parent->mirrored = true;
    EXPECT_EQ(pixel(170, 100), Dark);
    EXPECT_EQ(pixel(230, 100), Red);
    parent->opacity = 0;
    EXPECT_EQ(pixel(230, 100), Dark);
    EXPECT_EQ(pixel(161, 121), Green);
    EXPECT_EQ(pixel(238, 158), Blue);
    parent->visible = false;
    EXPECT_EQ(pixel(161, 121), Dark);
}

TEST_F(Drawing, SpritesTintAddFadeAndTurnClockwise) {
    scene->add(colorLayer({0, 0, 255}));
    const auto glow = scene->add(sprite(image("glow.png", 0xFFFFFF00, 0)), {.at = {100, 100}, .scale = 2});
    glow->blend = Blend::Additive;
    // The tint multiplies yellow by magenta, which leaves red, and adding that to the blue layer
    // gives both.
    glow->color = {255, 0, 255};
    EXPECT_EQ(pixel(70, 100), Red | Blue);
    glow->opacity = 0.5F;
    EXPECT_NEAR(pixel(70, 100) >> 16U & 0xFFU, 128, 2);
    // The coloured left half turns to the top, so the lower pixel shows bare blue.
    glow->rotation = 90;
    EXPECT_EQ(pixel(100, 70), Blue);
    EXPECT_NE(pixel(100, 130), Blue);
}

TEST_F(Drawing, ScaledEdgesShowNoDarkFringe) {
    scene->add(colorLayer(White));
    scene->add(sprite(image("white.png", 0xFFFFFFFF, 0)), {.at = {300, 300}, .scale = 7});
    // The picture's transparent half is black underneath; if that leaked into the smoothed edge,
    // some pixel would fall below white. ASSERT stops at the first one instead of reporting
    // thousands.
    for (const std::uint32_t colour : harness.frame().pixels)
        ASSERT_GE(colour & 0xFFU, 250U);
}

TEST_F(Drawing, AProgressBarKeepsItsFixedEnd) {
    const auto bar = std::make_shared<ProgressBar>(image("bar.png", Red, Green), ProgressBar::FixedEnd::Right);
    scene->add(bar, {.anchor = anchor::BottomLeft, .scale = 2})->run(fillTo(1, 75));
    harness.run(1);
    // The bar is 80 wide on screen and fills 60 from the right, starting at 20. The picture is
    // cropped, not squeezed: its halves still meet at 40, where squeezing would put the border at
    // 50 and turn the pixel at 42 red.
    EXPECT_EQ(pixel(18, 10), Dark);
    EXPECT_EQ(pixel(22, 10), Red);
    EXPECT_EQ(pixel(42, 10), Green);
}

TEST_F(Drawing, ABitmapLabelAlignsItsLines) {
    image("page.png", Red, Green);
    file("font.fnt", "common lineHeight=40 pages=1\npage id=0 file=\"page.png\"\n"
                     "char id=65 x=0 y=0 width=40 height=40 xoffset=0 yoffset=0 xadvance=40\n"
                     "char id=66 x=40 y=0 width=40 height=20 xoffset=0 yoffset=20 xadvance=40\n");
    const auto label = scene->add(std::make_shared<BitmapLabel>("font.fnt", "A?A\nB"), {.anchor = anchor::BottomLeft});
    label->align = Align::Right;
    // Font measures are in picture pixels, two to a unit, so each A is 20 wide. The unknown
    // character takes no room, which makes two lines of 20 and a width of 40; the B then sits at
    // the right, from 20 to 40.
    EXPECT_EQ(label->size(), (Size{40, 40}));
    EXPECT_EQ(pixel(10, 30), Red);
    EXPECT_EQ(pixel(10, 5), Dark);
    EXPECT_EQ(pixel(30, 5), Green);
    EXPECT_EQ(pixel(30, 15), Dark);
}

TEST_F(Drawing, TextFillsItsBoxAtAnyScale) {
    std::filesystem::copy(VELMORA_BUILD_DIR "/assets/fonts/08SeoulNamsanEB.ttf", assets.path() + "/text.ttf");
    const auto label =
        scene->add(std::make_shared<TextLabel>("text.ttf", 18, "벨모라 왕국\nVelmora"), {.at = {640, 360}});
    for (const float scale : {2.0F, 5.5F, 1.0F}) {
        label->setScale(scale);
        const Bitmap frame = harness.frame();
        // Starts at the far corner so that the first drawn pixel lowers it; if nothing is drawn,
        // the comparisons below fail.
        Vec2 low{1280, 720};
        Vec2 high;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                if (frame.at(x, frame.height - 1 - y) != Dark) {
                    low = {std::min<float>(low.x, x), std::min<float>(low.y, y)};
                    high = {std::max<float>(high.x, x), std::max<float>(high.y, y)};
                }
            }
        }
        const Rect box = label->screenBounds();
        EXPECT_NEAR(low.x, box.origin.x, 3 * scale);
        EXPECT_NEAR(high.x, box.right(), 3 * scale);
        EXPECT_NEAR(low.y, box.origin.y, 5 * scale);
        EXPECT_NEAR(high.y, box.top(), 5 * scale);
    }
}

TEST_F(Drawing, MissingAndBrokenAssetsAreLoggedOnceAndSkippedAndNothingIsDecodedUntilItIsDrawn) {
    // Forty bytes keep the 33 of signature and header, so the size is still known and the damage
    // shows only when the picture is decoded for drawing.
    std::filesystem::resize_file(assets.path() + '/' + image("cut.png"), 40);
    file("junk.ttf", "junk");
    for (int i = 0; i < 2; ++i) {
        scene->add(sprite("absent.png"));
        scene->add(std::make_shared<TextLabel>("junk.ttf", 18, "text"));
        scene->add(std::make_shared<BitmapLabel>("absent.fnt", "text"));
        EXPECT_EQ(scene->add(sprite("cut.png"))->size(), (Size{40, 20}));
        dropUnusedTextures();
    }
    EXPECT_THAT(harness.warnings, ElementsAre(HasSubstr("absent.png"), HasSubstr("junk.ttf"), HasSubstr("absent.fnt")));
    EXPECT_EQ(pixel(1, 1), Dark);
    EXPECT_THAT(harness.warnings.back(), HasSubstr("cut.png"));
}

TEST_F(Drawing, TheWindowsShapeFixesTheHeightAndTheRestIsLetterboxed) {
    const std::vector<std::tuple<Size, float, Vec2>> cases{
        // The window, the visible height, and the pixel of the screen's bottom left corner.
        {{1280, 720}, 720, {0, 720}},   {{800, 600}, 960, {0, 600}},  {{1440, 900}, 800, {0, 900}},
        {{2000, 720}, 720, {360, 720}}, {{640, 1000}, 960, {0, 740}},
    };
    for (const auto& [window, height, corner] : cases) {
        harness.runner().setView(View::offscreen(window));
        // The visible height is 1280 times the window's height over its width, held between 720
        // and 960. A window of 640 by 1000 would give 2000, so it gets 960 at half scale: 480
        // pixels tall with bars of 260, and the bottom corner at 1000 - 260 = 740.
        harness.runner().setDesignResolution({1280, 960});
        EXPECT_EQ(visibleSize(), (Size{1280, height}));
        const Vec2 origin = harness.runner().view()->toScreen(corner, visibleSize());
        EXPECT_NEAR(std::abs(origin.x) + std::abs(origin.y), 0, 0.01);

        const auto mark = scene->add(sprite(image("mark.png")), {.anchor = anchor::BottomLeft});
        EXPECT_EQ(pixel(1, 1), Red);
        mark->remove();
    }
}

TEST_F(Drawing, ACaptureSavesTheNextFrameOrSaysThatItCouldNot) {
    scene->add(colorLayer({0, 255, 0}));
    const auto done = [this](bool saved, const std::string& path) { notes.push_back(saved ? path : "failed"); };
    captureScreen("shot.png", done);
    // The folder does not exist, so this one has to report failure without spoiling the first
    // capture.
    captureScreen("no/such/folder.png", done);
    harness.step(2);
    ASSERT_THAT(notes, ElementsAre(dataFile("shot.png"), "failed"));
    EXPECT_EQ(Bitmap::load(notes[0]).at(1279, 719), Green);
}

} // namespace
