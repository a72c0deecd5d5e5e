/*
 * Pins the numbers of the battle and reward formulas, then checks that the stage and frame tables
 * agree with the constants and waits built on them. Each test calls the rules directly and needs
 * no fixture or saved state.
 */
#include "rules/GameData.h"
#include "rules/FrameData.h"
#include "rules/StageData.h"

#include <gtest/gtest.h>

using namespace velmora;

// Equal attack and defence give 0, less than the 1 dealt when defence is higher. The minimum is no
// general lower bound: 12.5 against 12 stays at 0.5.
TEST(GameData, OnlyDefenceAboveTheAttackLeavesTheMinimumDamage) {
    EXPECT_EQ(GameData::Damage(10, 12), 1.0f);
    EXPECT_EQ(GameData::Damage(12, 12), 0.0f);
    EXPECT_EQ(GameData::Damage(12.5f, 12), 0.5f);
    EXPECT_EQ(GameData::Damage(12.5f, 2), 10.5f);
}

// EXPECT_EQ on floats demands the identical value, so even a reordered calculation that rounds
// differently fails. Level 0 returns the base unchanged.
TEST(GameData, StatsGrowToTheExactFloat) {
    EXPECT_EQ(GameData::STAT(STAT_HP, 4, 230), 311.6f);
    EXPECT_EQ(GameData::STAT(STAT_DEFENCE, 4, 7), 9.84f);
    EXPECT_EQ(GameData::STAT(STAT_ATK, 4, 31), 38.72f);
    for (const StatKind kind : {STAT_HP, STAT_DEFENCE, STAT_ATK, STAT_GAD, STAT_MAG})
        EXPECT_EQ(GameData::STAT(kind, 0, 41), 41.0f);
}

TEST(GameData, EachComboStepAddsHalfTheStat) {
    EXPECT_EQ(GameData::ComboDMG(31, 0), 0.0f);
    EXPECT_EQ(GameData::ComboDMG(31, 3), 46.5f);
}

TEST(GameData, RewardsAndPrices) {
    EXPECT_EQ(GameData::StageResult(1, PLAYERWIN_WON), 160);
    EXPECT_EQ(GameData::StageResult(5, PLAYERWIN_LOST_ONE), 106);
    EXPECT_EQ(GameData::StageResult(5, PLAYERWIN_LOST_NONE), 32);
    EXPECT_EQ(GameData::SurResult(7), 1400);
    EXPECT_EQ(GameData::LvupPrice(1), 300);
    EXPECT_EQ(GameData::LvupPrice(10), 1200);
    EXPECT_EQ(GameData::SkupPrice(1), 12);
    EXPECT_EQ(GameData::SkupPrice(4), 75);
}

TEST(Tables, TheCampaignHasItsStagesAndEachChapterEndsWithItsChampion) {
    int stages = 0;
    for (int chapter = 1; chapter <= CHAPTER_COUNT; ++chapter) {
        stages += g_StageData.at(chapter - 1).stageCount;
        // Chapters count from 1 and heroes from 0, so the modulo turns chapter HERO_COUNT into
        // hero 0.
        EXPECT_EQ(g_StageData.at(chapter - 1).bossType(), chapter % HERO_COUNT);
    }
    EXPECT_EQ(stages, CAMPAIGN_STAGES);
}

TEST(Tables, FrameNamesAddUpToTheWaitsOfABattle) {
    // Every strike ends with these four frames, so their sum is shared by the three waits below.
    const float landing = frameTime(FRAME_IDLE, FRAME_FLIGHT, FRAME_HIT_0, FRAME_HIT_1);
    EXPECT_FLOAT_EQ(frameTime(FRAME_ATTACK_0, FRAME_ATTACK_1) + landing, 0.88f);
    EXPECT_FLOAT_EQ(frameTime(FRAME_MAGIC_0, FRAME_MAGIC_1) + landing, 1.12f);
    EXPECT_FLOAT_EQ(frameTime(FRAME_GUARD, FRAME_GUARD_STRIKE_0, FRAME_GUARD_STRIKE_1) + landing, 1.8f);
    EXPECT_FLOAT_EQ(frameTime(FRAME_LOSE_0, FRAME_LOSE_1), 1.3f);
    EXPECT_FLOAT_EQ(frameTime(FRAME_SKILL_0, FRAME_SKILL_1, FRAME_IDLE), 0.73f);
}
