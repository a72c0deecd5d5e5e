/*
 * Checks what the saved game writes, reads back and repairs, and the rules for cooldowns and
 * unlocking that rest on it. The fixture supplies data, the store behind it and a clock that the
 * tests move by hand. Most tests fill the store through setters or replaceAll, call the getters or
 * rules, and then look at the raw keys, because some reads also write: a default may be stored,
 * and a cooldown too far ahead is cut back.
 */
#include "state/Progress.h"
#include "tests/support/GameFixture.h"

#include <fmt/core.h>

#include <algorithm>
#include <limits>

using namespace velmora;
using engine::store;
using Values = engine::Store::Values;

namespace {

class SavedGame : public testing_support::GameFixture {};

} // namespace

// The first four reads leave the store empty, even InAppGold, whose result depends on the player
// level. The next four each store the default they return. Chapter 0 counts as cleared from the
// start, while an untouched chapter 1 is reported as CHAPTER_NONE and not written.
TEST_F(SavedGame, AFreshSaveStoresOnlyTheDefaultsThatWereAskedFor) {
    EXPECT_EQ(DataManager::InAppGold(1), 500);
    EXPECT_EQ(data->getSecondSkill(3), SKILL_NONE);
    EXPECT_EQ(data->getChapter(1), CHAPTER_NONE);
    EXPECT_TRUE(store().all().empty());

    EXPECT_EQ(data->getPlayerLV(), 1);
    EXPECT_EQ(data->getChargeMAX(), 1);
    EXPECT_EQ(data->getSkill(3, SLOT_OWN_LEVEL), 1);
    EXPECT_EQ(data->getChapter(0), CHAPTER_CLEARED);
    EXPECT_EQ(store().all(), (Values{{"GLV", 1}, {"ChargeMAX", 1}, {"SKILL1_3", 1}, {"Chapter0", 2}}));
}

TEST_F(SavedGame, EveryValueComesBackFromItsKeyAfterARestart) {
    // A small fixed time makes the stored ends easy to follow: 1000 + 18000 = 19000 for the charge
    // and 1000 + 7200 = 8200 for the share.
    clock = 1000;
    data->setGold(11);
    data->setVesk(12);
    data->setPlayerLV(13);
    data->setPlayer(9);
    data->setSkill(3, SLOT_OWN_LEVEL, 5);
    data->setSkill(3, SLOT_SECOND_SKILL, SKILL_COUNTER);
    data->setChapter(10, CHAPTER_PLAYING);
    data->setUnlockStage(4);
    data->setSelectStage(14);
    data->setEndingCount(15);
    data->setOpening(CUTSCENE_ENDING);
    data->setTuto(TUTO_LEVEL_UP);
    data->setBattleType(BATTLE_CHARGE);
    data->setStageResult(RESULT_WIN);
    data->setSurResult(RESULT_LOSE);
    data->setChargeResult(RESULT_WIN);
    data->setSur(16, 17);
    data->setChargeMAX(18);
    data->setChargeTime();
    data->setShareTime();
    data->setDailyCheck(20305, DAILY_DATE);
    data->setDailyCheck(DAILY_REWARD_TAKEN, DAILY_REWARD);
    DataManager::setSound(AUDIO_OFF);
    DataManager::setBGM(AUDIO_OFF);

    // Values held only in memory would be lost here, so what is read below must come from the
    // save.
    reopen();

    EXPECT_EQ(store().getInt("SelectStage"), 14);
    // The end of the charge cooldown is kept as text, which lets it exceed the range of an int.
    EXPECT_EQ(store().getString("ChargeTime"), "19000");
    EXPECT_EQ(data->getChargeTime(), 19000);
    struct Case {
        const char* key;
        int expected;
        int read;
    };
    // Enumerators appear as plain numbers on purpose: they are what a save contains, so
    // renumbering an enum would change the meaning of existing saves and fails here. The getters
    // run while this list is built, before the keys are compared.
    const std::vector<Case> cases{
        {"Gold", 11, data->getGold()},
        {"Vesk", 12, data->getVesk()},
        {"GLV", 13, data->getPlayerLV()},
        {"PlayerType", 9, data->getPlayerType()},
        {"SKILL1_3", 5, data->getSkill(3, SLOT_OWN_LEVEL)},
        {"SKILL2_3", 8, data->getSecondSkill(3)},
        {"Chapter10", 1, data->getChapter(10)},
        {"UnlockStage", 4, data->getUnlockStage()},
        {"EndingCount", 15, data->getEndingCount()},
        {"Opening", 1, data->getOpening()},
        {"Tuto", 6, data->getTuto()},
        {"BattleType", 3, data->getBattleType()},
        {"StageResult", 1, data->getStageResult()},
        {"SurResult", 2, data->getSurResult()},
        {"ChargeResult", 1, data->getChargeResult()},
        {"SurStage", 16, data->getSurStage()},
        {"SurLv", 17, data->getSurLv()},
        {"ChargeMAX", 18, data->getChargeMAX()},
        {"ShareTime", 8200, data->getShareTime()},
        {"DailyCheck", 20305, data->getDailyCheck(DAILY_DATE)},
        {"DailyCheckReward", 2, data->getDailyCheck(DAILY_REWARD)},
        {"Sound", 1, DataManager::getSound()},
        {"BGM", 1, DataManager::getBGM()},
    };
    for (const Case& value : cases) {
        EXPECT_EQ(store().getInt(value.key), value.expected) << value.key;
        EXPECT_EQ(value.read, value.expected) << value.key;
    }
}

// The whole store is compared, so a key touched by mistake also fails. SurLv was not there before
// and is written as 2, SurStage goes from 7 back to 1, and the chapter and the charge result stay
// as they were.
TEST_F(SavedGame, ANewGameClearsThePurseAndTheRunsButKeepsTheRest) {
    store().replaceAll({{"Gold", 900}, {"Vesk", 9}, {"SurStage", 7}, {"Chapter3", 2}, {"ChargeResult", 1}});
    data->DataReset();
    const Values expected{{"Gold", 0},     {"Vesk", 0},  {"StageResult", 0}, {"UnlockStage", 1}, {"SelectStage", 0},
                          {"SurStage", 1}, {"SurLv", 2}, {"SurResult", 0},   {"Chapter3", 2},    {"ChargeResult", 1}};
    EXPECT_EQ(store().all(), expected);
}

// Pack 1 holds 500 gold on a fresh save and 850 at level 7. Packs 0 and 5 lie just outside the
// known ones.
TEST_F(SavedGame, GoldPacksGrowWithTheLevelAndUnknownPacksAreEmpty) {
    data->setPlayerLV(7);
    EXPECT_EQ(DataManager::InAppGold(1), 850);
    EXPECT_EQ(DataManager::InAppGold(4), 23800);
    EXPECT_EQ(DataManager::InAppGoldPrice(3), 50);
    EXPECT_EQ(DataManager::InAppVesk(2), 30);
    EXPECT_EQ(DataManager::InAppVeskPrice(4), "$9.99");
    for (const int pack : {0, 5}) {
        EXPECT_EQ(DataManager::InAppGold(pack) + DataManager::InAppGoldPrice(pack) + DataManager::InAppVesk(pack), 0);
        EXPECT_EQ(DataManager::InAppVeskPrice(pack), "");
    }
}

TEST_F(SavedGame, AHeroOrSkillOutOfRangeReadsAsMissing) {
    // One step past each end: hero 9, level 5 and skill 8 are accepted in the restart test above,
    // 10, 6 and 9 are not. Each falls back by itself to hero 0, level 1 and no second skill.
    for (const Values& damaged : {Values{{"PlayerType", 10}, {"SKILL1_0", 6}, {"SKILL2_0", 9}},
                                  Values{{"PlayerType", -1}, {"SKILL1_0", -1}, {"SKILL2_0", -1}}}) {
        store().replaceAll(damaged);
        EXPECT_EQ(data->getPlayerType(), 0);
        EXPECT_EQ(data->getSkill(0, SLOT_OWN_LEVEL), 1);
        EXPECT_EQ(data->getSecondSkill(0), SKILL_NONE);
    }
}

// With nothing usable stored, the end of the cooldown reads as the present moment, which leaves 0
// seconds.
TEST_F(SavedGame, ACooldownThatNeverStartedIsOver) {
    EXPECT_TRUE(isShareReady());
    for (const char* stored : {"", "0", "soon"}) {
        store().setString("ChargeTime", stored);
        EXPECT_EQ(data->getChargeTime(), static_cast<std::int64_t>(clock));
        EXPECT_EQ(chargeCooldownLeft(), 0);
    }
}

TEST_F(SavedGame, CooldownsEndOnTheSecond) {
    data->setChargeTime();
    data->setShareTime();
    // At 7199 seconds the share still waits, at 7200 it is ready. The charge then has 18000 - 7200
    // = 10800 left, and 20000 seconds later it reads 0, not a negative number.
    clock += 7199;
    EXPECT_FALSE(isShareReady());
    clock += 1;
    EXPECT_TRUE(isShareReady());
    EXPECT_EQ(chargeCooldownLeft(), 10800);
    clock += 20000;
    EXPECT_EQ(chargeCooldownLeft(), 0);
}

// The charge end passes the largest int, 2147483587 + 18000 = 2147501587, and survives as text.
// The share end is an int and stops at the largest one, 60 seconds ahead, so the share is still
// not ready.
TEST_F(SavedGame, CooldownsDoNotWrapRoundIn2038) {
    constexpr int lastSecond = std::numeric_limits<int>::max();
    clock = lastSecond - 60;
    data->setChargeTime();
    data->setShareTime();
    EXPECT_EQ(store().getString("ChargeTime"), "2147501587");
    EXPECT_EQ(chargeCooldownLeft(), 18000);
    EXPECT_EQ(data->getShareTime(), lastSecond);
    EXPECT_FALSE(isShareReady());
}

// A stored end may lie at most one full cooldown after now; anything later is cut to that and
// written back. This covers a damaged save as well as a clock that was set back. Every charge
// value is combined with every share value, at three times.
TEST_F(SavedGame, ACooldownEndsNoLaterThanOneStartedNowWhateverTheSaveOrTheClockSays) {
    using Time = std::int64_t;
    using Limits = std::numeric_limits<Time>;
    constexpr int LARGEST_INT = std::numeric_limits<int>::max();
    // Before 1970, in 2026, and once an int can no longer hold the time.
    for (const Time now : {Time{-114'076'669}, Time{1'772'712'000}, Time{4'102'444'800}}) {
        clock = static_cast<double>(now);
        const std::string heldCharge = std::to_string(now + 18000);
        struct Charge {
            std::string stored;
            Time left;
            std::string saved;
        };
        // With now at 1772712000, "99999999999" leaves 18000 seconds and is rewritten as
        // 1772730000, while now + 60 keeps its 60 seconds and its text. The ends of the 64-bit
        // range are included because subtracting now from them can overflow. "0" means no cooldown
        // even before 1970, when it would be a time in the future.
        const std::vector<Charge> charges{
            {std::to_string(Limits::max()), 18000, heldCharge},
            {"99999999999", 18000, heldCharge},
            {std::to_string(now + 18001), 18000, heldCharge},
            {std::to_string(now + 60), 60, std::to_string(now + 60)},
            {std::to_string(Limits::min()), 0, std::to_string(Limits::min())},
            {"0", 0, "0"},
            {"", 0, ""},
        };
        // The share end is an int, so its latest value is also capped there. Once now itself is
        // beyond the largest int, every end that can be stored is past and the share is ready.
        const int heldShare = static_cast<int>(std::min<Time>(now + 7200, LARGEST_INT));
        for (const Charge& charge : charges) {
            for (const Time share : {Time{LARGEST_INT}, now + 7201, now + 60, Time{-LARGEST_INT - 1}}) {
                const int stored = static_cast<int>(std::clamp<Time>(share, -LARGEST_INT - 1, LARGEST_INT));
                store().replaceAll({{"ChargeTime", charge.stored}, {"ShareTime", stored}});
                const std::string where = fmt::format("at {} with {} and {}", now, charge.stored, stored);

                // These two calls come first because they trigger the cutting back; the two checks
                // after them read what was left in the store.
                EXPECT_EQ(chargeCooldownLeft(), charge.left) << where;
                EXPECT_EQ(isShareReady(), std::min(stored, heldShare) <= now) << where;
                EXPECT_EQ(store().getString("ChargeTime"), charge.saved) << where;
                EXPECT_EQ(store().getInt("ShareTime"), std::min(stored, heldShare)) << where;
            }
        }
    }
}

// Chapters are cleared from the last to the first. Hero n is opened by chapter n, so hero chapter
// - 1 is still locked each time, except hero 0, who needs no chapter. Survival opens with the
// third cleared chapter and charge with the fifth, whichever chapters they are. A chapter that is
// merely being played does not count.
TEST_F(SavedGame, ChaptersOpenHeroesAndModes) {
    data->setChapter(1, CHAPTER_PLAYING);
    for (int cleared = 1; cleared <= CHAPTER_COUNT; ++cleared) {
        const int chapter = CHAPTER_COUNT + 1 - cleared;
        data->setChapter(chapter, CHAPTER_CLEARED);
        EXPECT_EQ(clearedChapterCount(), cleared);
        EXPECT_EQ(isHeroUnlocked(chapter - 1), chapter == 1);
        EXPECT_EQ(isSurvivalUnlocked(), cleared > 2);
        EXPECT_EQ(isChargeUnlocked(), cleared > 4);
    }
    EXPECT_EQ(currentStageRow(), 9);
}

// No chapter is cleared here, so the ending alone must open the last hero and both modes.
TEST_F(SavedGame, AnEndingOpensEverything) {
    data->setEndingCount(1);
    EXPECT_TRUE(isHeroUnlocked(9));
    EXPECT_TRUE(isSurvivalUnlocked());
    EXPECT_TRUE(isChargeUnlocked());
}
