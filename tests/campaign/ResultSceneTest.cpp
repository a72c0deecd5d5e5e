/*
 * Checks the result screen after each kind of battle: title, reward, reports to the host, buttons
 * and picture sharing. A Battle is a function that writes the globals and save values a finished
 * fight would leave; finish() runs it and then opens the screen, which pays the reward as it
 * opens, so the values must be there by then. Tests that go through a table build a new game per
 * row, so that balances and reports do not carry over.
 */
#include "tests/campaign/CampaignFixture.h"

#include <filesystem>

namespace velmora {
namespace {

constexpr const char* RETRY = "5etc/b_retry.png";
constexpr const char* MAIN = "5etc/b_main.png";
constexpr const char* NEXT = "2chselect/b_next.png";
constexpr const char* LEAVE_QUESTION = "5etc/text_gomain2.png";
constexpr const char* SHARE = "5etc/b_share.png";
constexpr const char* SHARE_BADGE = "5etc/share_reward.png";
constexpr const char* SHARE_FRAME = "5etc/share_image.png";

/// Leaves what a battle would have left.
using Battle = std::function<void(CampaignGame&)>;

// The closure copies its arguments, as it runs only after this call has returned. Grade and result
// are separate, so a test can pair a won grade with a lost result.
Battle stage(int number, MatchGrade grade, BattleResult result) {
    return [=](CampaignGame& game) {
        m_SelectChapter = 1;
        EventIndex = 1;
        EnemyLevel = 1;
        BattleStage = number;
        PlayerWin = grade;
        game.data->setStageResult(result);
        game.data->setUnlockStage(result == RESULT_WIN ? 2 : 1);
    };
}

Battle wonStage(int number) {
    return stage(number, PLAYERWIN_WON, RESULT_WIN);
}

Battle wonBoss(int cleared, int position, int number) {
    return [=](CampaignGame& game) {
        // Must come first: it sets position 1 and unlocked stage 2, which the next lines replace.
        // Unlocked stage 1 is the state after a chapter's last fight.
        wonStage(number)(game);
        EventIndex = position;
        game.clearChapters(cleared);
        game.data->setUnlockStage(1);
    };
}

// A run ends with a lost battle, so reached is one more than the battles won: reaching 7 means six
// wins and gives score 6.
Battle survival(int reached) {
    return [=](CampaignGame& game) {
        game.data->setBattleType(BATTLE_SURVIVAL);
        game.data->setSurResult(RESULT_LOSE);
        game.data->setSur(reached, 20);
    };
}

// Entry 9 of ChargeState tells whether a fighter is left; without one, a lost duel offers no next
// button.
Battle charge(BattleResult result, int wins, int target, bool heroLeft = true) {
    return [=](CampaignGame& game) {
        game.data->setBattleType(BATTLE_CHARGE);
        game.data->setChargeResult(result);
        game.data->setChargeMAX(target);
        ChargeMode = wins;
        ChargeState[0] = CHARGE_BEATEN;
        ChargeState[9] = heroLeft ? CHARGE_READY : CHARGE_BEATEN;
    };
}

void finish(CampaignGame& game, const Battle& battle) {
    battle(game);
    game.open(ScreenId::Result);
}

/// The buttons along the bottom, each with its x.
std::string buttons(CampaignGame& game) {
    // A picture that is not on screen is left out and the order is fixed, so one string tells
    // which buttons exist and where, such as "main 8, next 1004".
    std::string row;
    for (const auto& [name, image] : {std::pair{"retry", RETRY}, {"main", MAIN}, {"next", NEXT}})
        if (const auto button = game.find(image))
            row += fmt::format("{}{} {:.0f}", row.empty() ? "" : ", ", name, button->screenBounds().origin.x);
    return row;
}

/// The digits and the slash after the title, by their left edge on the table.
std::map<float, char> glyphs(CampaignGame& game) {
    // The pictures are found digit by digit, not in reading order, and the map sorts them by x.
    // For 105 the 0 is found before the 1, yet the row reads 1, 0, 5.
    std::map<float, char> row;
    for (const char glyph : std::string("0123456789/"))
        for (const auto& picture :
             game.findAll(glyph == '/' ? "5etc/intt_slash.png" : fmt::format("5etc/intt_{}.png", glyph)))
            row[picture->bounds().origin.x] = glyph;
    return row;
}

std::string number(CampaignGame& game) {
    std::string text;
    for (const auto& [x, glyph] : glyphs(game))
        text += glyph;
    return text;
}

// Winning stage 5 pays 320 gold; losing it 1-2 pays a third, 106 after rounding down, and 0-2 a
// tenth, 32. A beaten boss pays 10 vesks instead of gold. Survival pays 200 gold per battle won,
// with one vesk on top at 7 but not yet at 6, and achievement 11 comes at 11 but not again at 12.
// A charge run that meets its target of 1 pays 20 vesks and reports the target plus one, 2.
TEST(Result, EachOutcomePaysReportsAndOffersItsOwn) {
    struct Case {
        const char* name;
        Battle battle;
        // After a lost charge duel this counts the duel itself: two wins and then a loss show as 3
        // of 12.
        const char* number;
        bool won, caption;
        std::string amount;
        int gold, vesks;
        std::vector<std::string> reports;
        const char* buttons;
    };
    const char* const all = "retry 8, main 506, next 1004";
    const char* const again = "retry 8, main 1004";
    const char* const onward = "main 8, next 1004";
    const char* const over = "main 8";
    // clang-format off
    const std::vector<Case> cases{
        {"stage won", wonStage(5), "5", true, true, "#320", 320, 0, {"board 0", "score 5"}, all},
        {"lost 1-2", stage(5, PLAYERWIN_LOST_ONE, RESULT_LOSE), "5", false, true, "#106", 106, 0, {}, again},
        {"lost 0-2", stage(5, PLAYERWIN_LOST_NONE, RESULT_LOSE), "5", false, true, "#32", 32, 0, {}, again},
        {"last boss lost", stage(62, PLAYERWIN_WON, RESULT_LOSE), "62", false, true, "#2600", 2600, 0, {}, again},
        {"boss won", wonBoss(1, 3, 3), "3", true, true, "@10", 0, 10, {"board 0", "score 3"}, all},
        {"last boss won", wonBoss(10, 10, 62), "62", true, true, "@10", 0, 10, {"board 0", "score 62"}, "next 1004"},
        {"survival 1", survival(1), "1", false, true, "#0", 0, 0, {"board 1", "score 0"}, over},
        {"survival 6", survival(6), "6", false, true, "#1000", 1000, 0, {"board 1", "score 5"}, over},
        {"survival 7", survival(7), "7", false, true, "@1\n#1200", 1200, 1, {"board 1", "score 6"}, over},
        {"survival 11", survival(11), "11", false, true, "@1\n#2000", 2000, 1,
         {"board 1", "score 10", "achievement 11"}, over},
        {"survival 12", survival(12), "12", false, true, "@1\n#2200", 2200, 1, {"board 1", "score 11"}, over},
        {"charge record", charge(RESULT_WIN, 1, 1), "1/1", true, false, "@20", 0, 20,
         {"achievement 10", "board 2", "score 2"}, over},
        {"charge won", charge(RESULT_WIN, 3, 5), "3/5", true, false, "#900", 900, 0, {}, onward},
        {"charge lost", charge(RESULT_LOSE, 2, 12), "3/12", false, true, "", 0, 0, {}, onward},
        {"charge lost by all", charge(RESULT_LOSE, 2, 5, false), "3/5", false, true, "", 0, 0, {}, over},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CampaignGame game;
        // Balances other than zero show that the reward is added to them and does not replace
        // them.
        game.data->setGold(50);
        game.data->setVesk(7);
        finish(game, c.battle);
        game.run(1);

        EXPECT_EQ(number(game), c.number);
        EXPECT_TRUE(game.shows(c.won ? "5etc/win.png" : "5etc/lose.png"));
        EXPECT_THAT(game.effects, ElementsAre(c.won ? SOUND_WIN : SOUND_LOSE));
        EXPECT_EQ(game.music, MUSIC_MENU);
        EXPECT_EQ(game.shows("5etc/text_reward.png"), c.caption);
        EXPECT_EQ(game.labels().empty() ? "" : game.labels().front()->text(), c.amount);
        EXPECT_EQ(game.data->getGold(), 50 + c.gold);
        EXPECT_EQ(game.data->getVesk(), 7 + c.vesks);
        EXPECT_EQ(game.reports(), c.reports);
        EXPECT_EQ(buttons(game), c.buttons);

        if (game.shows(MAIN)) {
            game.tap(MAIN);
            // This compares pointers, not text, so it works only while the rows use the onward
            // variable itself. Those rows are the unfinished charge runs, where the main button
            // asks before it leaves.
            EXPECT_EQ(game.screen(), c.buttons == onward ? ScreenId::Result : ScreenId::Title);
        }
    }
}

// The title picture goes by the number's length, up to three digits; longer numbers share the
// three-digit one, so 12345 follows stage100 just as 105 does. For a charge run, 99/99 takes
// charge10.
TEST(Result, ANumberOfAnyLengthFollowsTheTitlesWord) {
    struct Case {
        Battle battle;
        const char* number;
        const char* title;
        float wordWidth;
    };
    for (const Case& c : {
             Case{wonStage(9), "9", "stage1", 138},
             Case{wonStage(105), "105", "stage100", 138},
             Case{wonStage(1000), "1000", "stage100", 138},
             Case{wonStage(12345), "12345", "stage100", 138},
             Case{survival(10), "10", "battle10", 162},
             Case{survival(1234), "1234", "battle100", 162},
             Case{charge(RESULT_WIN, 99, 99), "99/99", "charge10", 156},
             Case{charge(RESULT_WIN, 1000, 1001), "1000/1001", "charge100", 156},
         }) {
        SCOPED_TRACE(c.number);
        CampaignGame game;
        finish(game, c.battle);
        EXPECT_EQ(number(game), c.number);
        const auto title = game.find(fmt::format("5etc/intt_{}.png", c.title));
        ASSERT_TRUE(title);
        // A "1" is narrower than the room kept for it, so the number may start a little later, but never on the word.
        const float gap = glyphs(game).begin()->first - (title->bounds().origin.x + c.wordWidth);
        EXPECT_GE(gap, 0);
        EXPECT_LT(gap, 40);
    }
}

TEST(Result, TheButtonsLeadOn) {
    struct Case {
        Battle battle;
        const char* button;
        ScreenId next;
    };
    // wonBoss() leaves unlocked stage 1, the mark of a finished chapter. Raising it to 4
    // afterwards makes position 3 a stage in mid-chapter, so next leads to the stage map and not
    // to the chapter map.
    const Battle thirdStageOfSecondChapter = [](CampaignGame& game) {
        wonBoss(1, 3, 6)(game);
        game.data->setUnlockStage(4);
    };
    for (const Case& c : {
             Case{wonStage(1), RETRY, ScreenId::Battle},
             Case{wonStage(1), NEXT, ScreenId::Stage},
             Case{thirdStageOfSecondChapter, NEXT, ScreenId::Stage},
             Case{wonBoss(1, 3, 3), NEXT, ScreenId::Chapter},
             Case{wonBoss(9, 9, 52), NEXT, ScreenId::Chapter},
             Case{charge(RESULT_WIN, 3, 5), NEXT, ScreenId::Battle},
             Case{charge(RESULT_LOSE, 3, 5), NEXT, ScreenId::Battle},
         }) {
        CampaignGame game;
        finish(game, c.battle);
        // The back key must not leave the result screen: the button tapped next still has to be
        // there.
        game.back();
        game.tap(c.button);
        EXPECT_EQ(game.screen(), c.next) << c.button << " after stage " << BattleStage;
    }
}

TEST(Result, ARewardCommitsWithItsRecordOrReset) {
    struct Case {
        Battle battle;
        const char* key;
    };
    for (const Case& c : {Case{survival(7), "Gold"}, Case{survival(7), "SurStage"},
                          Case{charge(RESULT_WIN, 1, 1), "Vesk"}, Case{charge(RESULT_WIN, 1, 1), "ChargeMAX"}}) {
        SCOPED_TRACE(c.key);
        CampaignGame game;
        // Runs outside the check, so that it covers what the screen writes on opening and not the
        // prepared values.
        c.battle(game);
        game.expectAllOrNothing(c.key, [&] { game.open(ScreenId::Result); });
    }
}

using ResultScreen = CampaignFixture;

// survival() left level 20, so the 2 shows a real reset. A met charge target of 4 raises the next
// one to 5.
TEST_F(ResultScreen, TheNextRunStartsAfresh) {
    finish(*this, survival(7));
    EXPECT_EQ(data->getSurStage(), 1);
    EXPECT_EQ(data->getSurLv(), 2);

    finish(*this, charge(RESULT_WIN, 4, 4));
    EXPECT_EQ(data->getChargeMAX(), 5);
}

TEST_F(ResultScreen, NextAfterTheLastBossPlaysTheEndingAndStartsOver) {
    data->setEndingCount(2);
    finish(*this, wonBoss(10, 10, 186));
    // Opening the screen has already reported a score; without this the list would hold more than
    // the achievement.
    hostCalls.clear();
    tap(NEXT);
    EXPECT_EQ(screen(), ScreenId::Opening);
    EXPECT_EQ(data->getOpening(), CUTSCENE_ENDING);
    EXPECT_EQ(data->getEndingCount(), 3);
    EXPECT_EQ(chapters(), "0000000000");
    EXPECT_THAT(reports(), ElementsAre("achievement 9"));
}

TEST_F(ResultScreen, TheEndingCommitsAsAWhole) {
    finish(*this, wonBoss(10, 10, 62));
    expectAllOrNothing("Opening", [&] { tap(NEXT); });
}

TEST_F(ResultScreen, LeavingAChargeRunAsksFirstAndTheQuestionHoldsTheOtherButtons) {
    finish(*this, charge(RESULT_WIN, 3, 5));
    tap(MAIN);
    // This tap and the next one fall on the open question, so there is still a single question and
    // no new duel has begun.
    tap(MAIN);
    tap(NEXT);
    EXPECT_EQ(findAll(LEAVE_QUESTION).size(), 1U);
    tap("5etc/b_no.png");
    EXPECT_FALSE(shows(LEAVE_QUESTION));

    tap(MAIN);
    tap("5etc/b_yes.png");
    EXPECT_EQ(screen(), ScreenId::Title);
}

class Sharing : public CampaignFixture {
protected:
    Sharing() { finish(*this, wonStage(1)); }

    std::filesystem::path picture() const { return dataFolder() + "/screenshot.png"; }

    void share() {
        hostCalls.clear();
        tap(SHARE);
        step(2);
    }

    /// Queues a tap for the next step, so that no frame is drawn in between.
    void queueTap(const char* image) {
        const Vec2 point = find(image)->screenBounds().centre();
        runner().send({engine::Input::Kind::Press, point});
        runner().send({engine::Input::Kind::Release, point});
    }
};

TEST_F(Sharing, SavesAFramedPictureAndOpensTheShareSheetEvenOverAPopup) {
    tap("5etc/b_ok.png");
    hostCalls.clear();
    // Both taps are handled in one step, before the capture is done: the second must add neither
    // another frame nor another share.
    queueTap(SHARE);
    queueTap(SHARE);
    runner().step();
    EXPECT_EQ(findAll(SHARE_FRAME).size(), 1U);

    step(2);
    EXPECT_GT(file_size(picture()), 0U);
    EXPECT_THAT(reports(), ElementsAre("share"));
    EXPECT_FALSE(shows(SHARE_FRAME));
}

TEST_F(Sharing, TheBadgeStaysAwayForTwoHoursFromTheFirstShare) {
    EXPECT_TRUE(shows(SHARE_BADGE));
    share();
    EXPECT_FALSE(shows(SHARE_BADGE));
    const int due = data->getShareTime();
    EXPECT_NEAR(due, clock + 7200, 2);

    // Within the two hours, 7200 seconds, sharing still works but does not move the due time. At
    // the due second itself a share starts the next two hours.
    clock = due - 10;
    finish(*this, wonStage(1));
    EXPECT_FALSE(shows(SHARE_BADGE));
    share();
    EXPECT_THAT(reports(), ElementsAre("share"));
    EXPECT_EQ(data->getShareTime(), due);

    clock = due;
    share();
    EXPECT_EQ(data->getShareTime(), due + 7200);
}

TEST_F(Sharing, AFailedCaptureCanBeTriedAgain) {
    // A folder with the picture's name makes the save fail. The frame must then go and a new
    // attempt be accepted, or sharing would stay blocked on this screen.
    create_directory(picture());
    share();
    EXPECT_THAT(warnings, testing::Contains("screen shot fail."));
    EXPECT_THAT(reports(), IsEmpty());
    EXPECT_FALSE(shows(SHARE_FRAME));

    remove(picture());
    share();
    EXPECT_THAT(reports(), ElementsAre("share"));
}

TEST_F(Sharing, ACaptureThatOutlivesTheScreenDoesNothing) {
    hostCalls.clear();
    // Share and main are tapped before the same step, so the screen is left before its capture is
    // finished; nothing may be shared or stay pending.
    queueTap(SHARE);
    queueTap(MAIN);
    step(3);
    EXPECT_EQ(screen(), ScreenId::Title);
    EXPECT_FALSE(runner().capturePending());
    EXPECT_THAT(reports(), IsEmpty());
}

} // namespace
} // namespace velmora
