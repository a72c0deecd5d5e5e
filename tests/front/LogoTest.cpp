/*
 * Tests the way from launch to the hub: how long the logo stands, whether the opening or the hub
 * follows, and the daily check that counts visits in a row and renews the first quest. The tests
 * move the fixture's clock and queue random draws, then read the save, the quest table and the
 * screen. Progress passes between launches through the store, so a restart or a reopened logo
 * shows what was really saved.
 */
#include "services/SoundManager.h"
#include "tests/front/FrontFixture.h"

#include <ctime>

namespace {

using namespace velmora;

class Logo : public FrontFixture {
protected:
    // Takes noon in local time, so an hour's shift for daylight saving cannot move the check to
    // another date.
    void setDate(int month, int day) {
        std::tm noon{};
        noon.tm_year = 2028 - 1900; // a leap year
        noon.tm_mon = month - 1;
        noon.tm_mday = day;
        noon.tm_hour = 12;
        clock = static_cast<double>(std::mktime(&noon));
    }

    // Counts up until the quest reports itself complete, so it needs no knowledge of the target of
    // the quest that was drawn.
    static void completeDailyQuest() {
        while (!Quest::checkQuest(DAILY_QUEST_SLOT))
            Quest::UpQuest(DAILY_QUEST_SLOT);
    }

    // A failed ASSERT leaves this helper alone; the calling test goes on.
    void restartToQuests() {
        restart();
        ASSERT_TRUE(runUntilScreen(ScreenId::Title));
        tap("1main/b_quest.png");
    }
};

TEST_F(Logo, FirstLaunchLeadsThroughTheOpeningAndLaterOnesStraightToTheHub) {
    // Saves the wrong cutscene beforehand, so the check below proves that the launch itself picks
    // the opening.
    data->setOpening(CUTSCENE_ENDING);
    launch();
    EXPECT_EQ(music, MUSIC_MENU);
    for (const g_QuestData& quest : quest_data)
        EXPECT_NE(quest.kind, 0);

    // Neither input shortens the logo: it still stands after 1.8 seconds and has given way by 2.1.
    tap(MIDDLE);
    back();
    run(1.8F);
    EXPECT_TRUE(shows("5etc/logo.png"));
    run(0.3F);
    ASSERT_EQ(screen(), ScreenId::Opening);
    EXPECT_EQ(data->getOpening(), CUTSCENE_OPENING);

    for (int taps = 0; taps < 60 && screen() == ScreenId::Opening; ++taps) {
        tap(MIDDLE);
        run(0.5F);
    }
    EXPECT_EQ(screen(), ScreenId::Title);
    EXPECT_THAT(warnings, testing::IsEmpty());

    restart();
    run(2.1F);
    EXPECT_EQ(screen(), ScreenId::Title);
}

TEST_F(Logo, DailyCheckCountsTheStreakAndRenewsTheQuestOnANewDay) {
    struct Case {
        const char* what;
        // Saved and expected values are streak * 10000 + month * 100 + day: 20306 is the second
        // day in a row, on 6 March.
        int saved, month, day, expected;
        bool opensReward, rollsQuest;
    };
    // A first of the month continues the streak if the saved day is the last of its own month,
    // whichever month that is: 30131 becomes 40201 on 1 February, and 10131 still counts on 1
    // March.
    const Case cases[] = {
        {"first launch", 0, 3, 5, 10305, true, false},
        {"same day", 30305, 3, 5, 30305, false, false},
        {"next day", 10305, 3, 6, 20306, true, true},
        {"the streak starts over after five", 50305, 3, 6, 10306, true, true},
        {"a day missed", 20305, 3, 7, 10307, true, true},
        {"same day of another month", 20305, 4, 5, 10405, true, true},
        {"a month and a day", 20305, 4, 6, 10406, true, true},
        {"month end", 30131, 2, 1, 40201, true, true},
        {"not yet month end", 30130, 2, 1, 10201, true, true},
        {"leap day missed", 10228, 3, 1, 20301, true, true},
        {"new year", 11231, 1, 1, 20101, true, true},
        {"any month end serves", 10131, 3, 1, 20301, true, true},
    };
    constexpr int OLD_QUEST = 1;
    constexpr int NEW_QUEST = 2;
    Quest::loadAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data->setDailyCheck(c.saved, DAILY_DATE);
        // Starts from a taken reward, so an open one must come from this check.
        data->setDailyCheck(DAILY_REWARD_TAKEN, DAILY_REWARD);
        engine::store().setInt("questnum1", OLD_QUEST);
        setDate(c.month, c.day);
        nextRandoms = {NEW_QUEST};
        open(ScreenId::Logo);

        EXPECT_EQ(data->getDailyCheck(DAILY_DATE), c.expected);
        EXPECT_EQ(data->getDailyCheck(DAILY_REWARD), c.opensReward ? DAILY_REWARD_OPEN : DAILY_REWARD_TAKEN);
        EXPECT_EQ(quest_data[0].kind, c.rollsQuest ? NEW_QUEST : OLD_QUEST);
    }
}

TEST_F(Logo, DailyQuestPaysOnceADay) {
    openHub();
    engine::store().setInt("questnum1", 1); // a kind whose count outlives a restart
    restartToQuests();
    // A day's quest pays 5, so the balance reads 5, then 10.
    for (const int vesks : {5, 10}) {
        EXPECT_FALSE(shows("5etc/b_ok.png"));
        completeDailyQuest();
        restartToQuests();
        tap("5etc/b_ok.png");
        EXPECT_EQ(data->getVesk(), vesks);
        EXPECT_TRUE(showsText(std::to_string(vesks))) << "the balance follows at once";

        restartToQuests();
        EXPECT_FALSE(shows("5etc/b_ok.png"));
        EXPECT_TRUE(shows("5etc/questcleared.png"));

        clock += 24 * 3600;
        nextRandoms = {2};
        restartToQuests();
        EXPECT_FALSE(shows("5etc/questcleared.png"));
    }
}

TEST_F(Logo, ARenewalIsSavedWholeOrNotAtAll) {
    nextRandoms = {1};
    launch();
    // A day later the logo draws quest 2 over the stored 1, which is the write that gets
    // interrupted.
    clock += 24 * 3600;
    nextRandoms = {2};
    expectAllOrNothing("questnum1", [this] { open(ScreenId::Logo); });
}

} // namespace
