/*
 * Checks the chapter map on a full game: which chapters a tap starts, resumes or refuses, and what
 * that leaves in the save. A test sets chapter states and the unlocked stage, opens the screen,
 * taps, then compares the screen and the ten-digit chapters() string. There 0 is untouched, 1 in
 * progress and 2 cleared, so "2100000000" means chapter 1 cleared and chapter 2 under way.
 */
#include "tests/campaign/CampaignFixture.h"

namespace velmora {
namespace {

constexpr const char* RESET_QUESTION = "5etc/text_chapreset.png";

class ChapterMap : public CampaignFixture {
protected:
    void tapChapter(int chapter) { tap(fmt::format("3stgselect/chapter{}.png", chapter)); }

    /// Chapter 1 is cleared and chapter 2 stands at its third stage.
    void openMidCampaign() {
        clearChapters(1);
        data->setChapter(2, CHAPTER_PLAYING);
        data->setUnlockStage(3);
        open(ScreenId::Chapter);
    }
};

TEST_F(ChapterMap, AnyOfTheFirstNineChaptersCanBeStarted) {
    open(ScreenId::Chapter);
    tapChapter(7);
    EXPECT_EQ(screen(), ScreenId::Stage);
    EXPECT_EQ(m_SelectChapter, 7);
    EXPECT_EQ(chapters(), "0000001000");
}

TEST_F(ChapterMap, AClearedChapterOnlySoundsAndTheOneInProgressGoesOn) {
    openMidCampaign();
    EXPECT_EQ(findAll("3stgselect/chap_clear.png").size(), 1U);
    EXPECT_EQ(findAll("3stgselect/chap_ing.png").size(), 1U);

    tapChapter(1);
    EXPECT_EQ(screen(), ScreenId::Chapter);
    EXPECT_FALSE(shows(RESET_QUESTION));
    EXPECT_THAT(effects, ElementsAre(SOUND_BUTTON));

    tapChapter(2);
    EXPECT_EQ(screen(), ScreenId::Stage);
    // The resumed chapter takes its position from the save: unlocked stage 3 becomes EventIndex 3.
    EXPECT_EQ(EventIndex, 3);
}

TEST_F(ChapterMap, AnotherChapterAsksBeforeTheOneInProgressIsGivenUp) {
    openMidCampaign();
    tapChapter(5);
    EXPECT_THAT(effects, ElementsAre(SOUND_BUTTON_BACK));
    tap("5etc/b_no.png");
    EXPECT_FALSE(shows(RESET_QUESTION));
    EXPECT_EQ(chapters(), "2100000000");
    EXPECT_EQ(data->getUnlockStage(), 3);

    // With the question about chapter 4 open, the taps on chapter 5 and on the back button must do
    // nothing, so yes starts 4, not 5. Chapter 2 falls back to 0, chapter 1 keeps its 2 and the
    // stages restart at 1.
    tapChapter(4);
    tapChapter(5);
    tap("2chselect/b_back.png");
    tap("5etc/b_yes.png");
    EXPECT_EQ(screen(), ScreenId::Stage);
    EXPECT_EQ(chapters(), "2001000000");
    EXPECT_EQ(data->getUnlockStage(), 1);
}

TEST_F(ChapterMap, GivingUpAChapterCommitsAsAWhole) {
    openMidCampaign();
    tapChapter(5);
    expectAllOrNothing("UnlockStage", [&] { tap("5etc/b_yes.png"); });
}

TEST_F(ChapterMap, TheLastChapterOpensAfterTheOtherNine) {
    clearChapters(8);
    open(ScreenId::Chapter);
    tap("3stgselect/chapter10_lock.png");
    EXPECT_EQ(screen(), ScreenId::Chapter);

    clearChapters(9);
    open(ScreenId::Chapter);
    tapChapter(10);
    EXPECT_EQ(chapters(), "2222222221");
}

TEST_F(ChapterMap, FollowsASaveThatChangesUnderIt) {
    openMidCampaign();
    // As a cloud load does, which only the title hub hears of.
    clearChapters(9);
    data->setChapter(10, CHAPTER_NONE);
    run(0.6F);
    EXPECT_EQ(findAll("3stgselect/chap_clear.png").size(), 9U);
    EXPECT_FALSE(shows("3stgselect/chap_ing.png"));
    tapChapter(10);
    EXPECT_EQ(screen(), ScreenId::Stage);

    open(ScreenId::Chapter);
    data->setChapter(10, CHAPTER_CLEARED);
    run(0.6F);
    // All ten are cleared now, so even a tap on chapter 1, which as a cleared chapter would
    // otherwise only sound, starts the ending and resets the chapters.
    tapChapter(1);
    EXPECT_EQ(screen(), ScreenId::Opening);
    EXPECT_EQ(chapters(), "0000000000");
}

TEST_F(ChapterMap, TheBackKeyClosesTheStoreThenTheQuestionThenTheScreen) {
    openMidCampaign();
    tapChapter(5);
    tap("1main/b_goldplus.png");
    ASSERT_TRUE(shows("5etc/popup_shop.png"));
    data->setVesk(77);
    run(0.6F);
    EXPECT_TRUE(showsText("77"));

    back();
    EXPECT_FALSE(shows("5etc/popup_shop.png"));
    EXPECT_TRUE(shows(RESET_QUESTION));
    back();
    EXPECT_FALSE(shows(RESET_QUESTION));
    EXPECT_EQ(screen(), ScreenId::Chapter);
    back();
    EXPECT_EQ(screen(), ScreenId::Title);
}

TEST_F(ChapterMap, TheFogNeverLeavesTheScreen) {
    open(ScreenId::Chapter);
    run(11);
    const auto fog = findAll("3stgselect/map_fog.png");
    ASSERT_EQ(fog.size(), 2U);
    // The second picture is then 256 left of x 640, at about 384, and the first sits 1280 to its
    // right.
    EXPECT_NEAR(fog[1]->position.x, 640 - 256, 10);
    EXPECT_NEAR(fog[0]->position.x - fog[1]->position.x, 1280, 0.1);
}

TEST_F(ChapterMap, AnOwedEndingPlaysOnce) {
    clearChapters(CHAPTER_COUNT);
    open(ScreenId::Chapter);
    EXPECT_EQ(screen(), ScreenId::Opening);
    EXPECT_EQ(data->getOpening(), CUTSCENE_ENDING);
    EXPECT_EQ(chapters(), "0000000000");

    // The reset left no ending owed, so this second opening stays on the map, and the count and
    // the achievement remain at one.
    open(ScreenId::Chapter);
    EXPECT_EQ(screen(), ScreenId::Chapter);
    EXPECT_EQ(data->getEndingCount(), 1);
    EXPECT_THAT(reports(), ElementsAre("achievement 9"));
}

} // namespace
} // namespace velmora
