/*
 * Runs real screens on stored values at the limits of `int`, or on values changed after a screen
 * has read them, and checks that play goes on and nothing is sold unpaid. Each test starts from
 * the fixture's prepared save. Whether a value is written before or after a screen opens is what
 * most tests turn on, so those lines must keep their order.
 */
#include "engine/store/Store.h"
#include "state/DataManager.h"
#include "state/Quest.h"
#include "tests/support/PlayerBot.h"
#include "tests/support/PreparedSave.h"

#include <gmock/gmock.h>

#include <limits>

// Saves that play does not produce: damaged ones, and those that a cloud load slips under a running screen.
namespace {

using namespace velmora;
using namespace testing_support;
using engine::store;

class OddSave : public testing::Test, public Game {
protected:
    OddSave() {
        prepareSave(5, 1);
        Quest::loadAll();
    }

    /// Starts a survival run and fights up to this moment; false when the run ends first.
    bool surviveUntil(const std::function<bool()>& moment) {
        data.setBattleType(BATTLE_SURVIVAL);
        open(ScreenId::Select);
        tap("2chselect/b_select.png");
        for (BattleBot fighter(*this); screen() == ScreenId::Battle && !moment();)
            fighter.act();
        // Asked again because the loop also stops when the battle screen is left.
        return moment();
    }

    DataManager& data = *DataManager::get_instance();
    PlayerBot bot{*this};
};

TEST_F(OddSave, AnyNumberAtEitherExtremeLeavesEveryModePlayable) {
    using Limits = std::numeric_limits<int>;
    for (const char* key : {"Gold", "Vesk", "GLV", "EndingCount", "SurStage", "SurLv", "ChargeMAX"}) {
        for (const int value : {Limits::min(), Limits::max()}) {
            SCOPED_TRACE(key + (" = " + std::to_string(value)));
            // Clears the previous round's extreme. The key is set after `prepareSave`, which could
            // otherwise overwrite it, and before the restart that has the game start on it.
            store().replaceAll({});
            prepareSave(5, 1);
            store().setInt(key, value);
            restart();

            bot.finishABattle();
            for (const BattleType mode : {BATTLE_SURVIVAL, BATTLE_CHARGE}) {
                data.setBattleType(mode);
                open(ScreenId::Result);
            }
            open(ScreenId::Title);
            // The smaller of the two is not negative only if neither is.
            EXPECT_GE(std::min(store().getInt("Gold"), data.getVesk()), 0);
            EXPECT_THAT(warnings, testing::IsEmpty());
        }
    }
}

TEST_F(OddSave, TheLevelUpLessonIsNotForcedOnALockedHero) {
    // With five chapters cleared, hero 9 is still out of reach.
    data.setPlayer(9);
    data.setTuto(TUTO_LEVEL_UP);
    data.setGold(300);
    launch();
    EXPECT_NO_THROW(bot.finishABattle());
}

TEST_F(OddSave, ARunThatTurnsIntoACampaignAsksForAChapter) {
    data.setBattleType(BATTLE_SURVIVAL);
    open(ScreenId::Select);
    data.setBattleType(BATTLE_CAMPAIGN);
    back();
    EXPECT_EQ(screen(), ScreenId::Chapter);
}

TEST_F(OddSave, APointerThatCanNoLongerBeFollowedLetsGo) {
    for (const char* lost : {"Tuto", "Gold"}) {
        data.setTuto(TUTO_LEVEL_UP);
        data.setGold(300);
        open(ScreenId::Select);
        // Takes away one of the two things set up before the screen opened; the step then lets the
        // screen run with the loss before the back key comes.
        store().setInt(lost, 0);
        run(1);
        back();
        EXPECT_EQ(screen(), ScreenId::Title) << lost;
    }
}

TEST_F(OddSave, ABattlePromptEndsThoughTheTutorialHasMovedOn) {
    data.setTuto(TUTO_AWAIT_SKILL);
    ASSERT_TRUE(surviveUntil([&] { return data.getTuto() == TUTO_USE_SKILL; }));

    // Moves the tutorial on while the battle is still at its skill step.
    data.setTuto(TUTO_DONE);
    EXPECT_TRUE(BattleBot(*this).play());
}

TEST_F(OddSave, EveryChapterClearedUnderTheOpenMapPlaysTheEndingOwed) {
    open(ScreenId::Chapter);
    for (int chapter = 1; chapter <= CHAPTER_COUNT; ++chapter)
        data.setChapter(chapter, CHAPTER_CLEARED);
    EXPECT_NO_THROW(bot.playToEnding());
    EXPECT_EQ(data.getEndingCount(), 1);
}

TEST_F(OddSave, ASkipIsNotSoldForAVeskThatHasGone) {
    data.setVesk(1);
    open(ScreenId::Title);
    tap("1main/b_quest.png");
    tap("5etc/b_skip.png");
    data.setVesk(0);
    // Taken after the Vesk is gone, so the comparison covers only the tap: neither the purse nor
    // the quest may change.
    const auto before = store().all();
    tap("5etc/b_yes.png");
    EXPECT_EQ(store().all(), before);
}

TEST_F(OddSave, AReviveIsNotSoldForVesksThatHaveGone) {
    data.setVesk(10);
    data.setSur(1, 500);
    ASSERT_TRUE(surviveUntil([&] { return shows("5etc/text_revival.png"); }));

    // One fewer than when the offer appeared. Accepting must end the run and leave all 9 in place.
    data.setVesk(9);
    tap("5etc/b_yes.png");
    EXPECT_EQ(screen(), ScreenId::Result);
    EXPECT_EQ(store().getInt("Vesk"), 9);
}

} // namespace
