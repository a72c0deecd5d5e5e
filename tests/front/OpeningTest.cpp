/*
 * Plays the opening and the ending against the clock and checks which story images stand at each
 * point. Pages wait for a tap once complete, while the closing titles run on by themselves to the
 * hub. Times add up from one helper call to the next, so a changed page length shifts the checks
 * after it.
 */
#include "tests/front/FrontFixture.h"

#include <filesystem>

namespace {

using namespace velmora;

class CutScenes : public FrontFixture {
protected:
    /// The story images on show, back to front.
    std::vector<std::string> onShow() {
        // Names lose folder and extension, so "6opening/optext1.png" becomes "optext1". The cast
        // is to a reference and throws if a child of the scene is not a sprite.
        std::vector<std::string> names;
        for (const auto& node : runner().scene()->children()) {
            const std::string name = std::filesystem::path(dynamic_cast<engine::Sprite&>(*node).image()).stem();
            if (node->opacity > 0 && name != "black_bg" && name != "letterbox")
                names.push_back(name);
        }
        return names;
    }

    /// A page ignores a tap just before it is complete, then waits for one as long as it takes.
    void readPage(float seconds, const std::vector<std::string>& images) {
        // Seconds count from the tap that ended the page before. The early tap comes 0.15 seconds
        // short of that time, and the 12 idle seconds show that neither it nor the back key was
        // remembered.
        run(seconds - 0.15F);
        tap(MIDDLE);
        back();
        run(12);
        EXPECT_EQ(onShow(), images);
        press(MIDDLE);
        release(MIDDLE);
    }

    // Brackets the change of screen to within a tenth of a second either way.
    void expectHubAfter(float seconds) {
        run(seconds - 0.1F);
        EXPECT_EQ(screen(), ScreenId::Opening);
        run(0.2F);
        EXPECT_EQ(screen(), ScreenId::Title);
        EXPECT_THAT(warnings, testing::IsEmpty());
    }
};

TEST_F(CutScenes, OpeningTurnsEightPagesByTapAndTheTitleByItself) {
    open(ScreenId::Opening);
    readPage(1.5F, {"optext1"});
    readPage(2, {"opening_bg", "optext2"});
    readPage(1.5F, {"opening_map", "optext3_1"});
    readPage(1, {"opening_map", "optext3_2"});
    readPage(1, {"opening_map", "optext3_3"});
    readPage(1.5F, {"opening_msquare", "optext4_1"});
    readPage(1, {"opening_msquare", "optext4_2"});
    readPage(4, {"opening_ch5", "optext5"});
    run(1);
    // The title ignores this tap: it still stands right after it and leaves at its own time.
    tap(MIDDLE);
    EXPECT_THAT(onShow(), testing::ElementsAre("opening_ch5", "optitle"));
    expectHubAfter(2.5F);
    EXPECT_THAT(effects, testing::IsEmpty());
}

TEST_F(CutScenes, AnyOtherSavedValuePlaysTheEnding) {
    engine::store().setInt("Opening", 7);
    open(ScreenId::Opening);
    readPage(1.5F, {"opening_ch5", "edtext1_1"});
    readPage(1, {"opening_ch5", "edtext1_2"});
    // From here no tap is given; the texts follow by themselves.
    run(3.3F);
    EXPECT_THAT(onShow(), testing::ElementsAre("edtext2"));
    run(0.3F);
    EXPECT_THAT(onShow(), testing::ElementsAre("edtext2", "edtext3"));
    expectHubAfter(1.9F);
}

TEST_F(CutScenes, ATapCountsAsSoonAsTheTextIsInAndTheTextFollowsTheLanguage) {
    for (const auto& [code, folder] : {std::pair{"ko", "png_kor/"}, {"ja", "png_jpn/"}, {"fr", ""}}) {
        language = code;
        open(ScreenId::Opening);
        // The page is complete at 1.5 seconds, so this press comes 0.05 seconds later.
        run(1.55F);
        press(MIDDLE);
        run(2);
        release(MIDDLE);
        ASSERT_TRUE(shows("6opening/optext2.png"));
        // The image is looked up by its plain name, while image() holds the path with the language
        // folder; French has none.
        EXPECT_EQ(find("6opening/optext2.png")->image(), std::string(folder) + "6opening/optext2.png");
    }
}

} // namespace
