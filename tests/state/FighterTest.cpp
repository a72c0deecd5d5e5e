/*
 * Checks how heroes and opponents get their stats, skills and hands, and how cards move from the
 * hand into the slots. Player and Enemy share the Fighter interface but differ in growth and
 * dealing. Random draws are taken in order from nextRandoms, so a test decides each card or skill,
 * and a Hand lists attack, magic and guard.
 */
#include "rules/SkillData.h"
#include "state/Enemy.h"
#include "state/HandOver.h"
#include "state/Player.h"
#include "tests/support/GameFixture.h"

using namespace velmora;

namespace {

class Fighters : public testing_support::GameFixture {};

} // namespace

// At level 1 the values equal those of GameData::STAT for level 4.
TEST_F(Fighters, AHeroGrowsAsIfThreeLevelsHigher) {
    const Player warrior(0, 1);
    EXPECT_EQ(warrior.m_HP, 311.6f);
    EXPECT_EQ(warrior.m_MaxHP, 311.6f);
    EXPECT_EQ(warrior.m_Defence, 9.84f);
    EXPECT_EQ(warrior.statOf(CARD_ATK), 38.72f);
    EXPECT_EQ(warrior.statOf(CARD_GAD), 49.92f);
    EXPECT_EQ(warrior.statOf(CARD_MAG), 20.8f);
}

// The half point of 112.5 is dropped before growth is added: 112 + 10.96 = 122.96.
TEST_F(Fighters, AnOpponentGrowsFromWholeHitPoints) {
    EXPECT_EQ(Enemy(3).m_HP, 112.5f);
    EXPECT_EQ(Enemy(3, 1).m_MaxHP, 122.96f);
}

// After the first hit 0.5 of 3 is left, 16.7 percent, shown as 16, and the hero is already down.
// The second leaves -0.5, which is cut towards zero to -16 and not to -17.
TEST_F(Fighters, HitPointsHaveNoFloorAndTheirPercentIsTruncated) {
    Player hero(0);
    hero.m_MaxHP = 3;
    hero.m_HP = 1.5f;
    EXPECT_FALSE(hero.isDown());
    hero.getDamage(1);
    EXPECT_EQ(hero.getHP(), 16);
    EXPECT_TRUE(hero.isDown());
    hero.getDamage(1);
    EXPECT_EQ(hero.getHP(), -16);
}

TEST_F(Fighters, ASavedHeroHasItsOwnSkillAtItsLevelAndTheSecondAtTheFirst) {
    EXPECT_EQ(Player::fromSave(2).m_Skill2Cool, NO_SKILL_COOLDOWN);

    data->setPlayerLV(9);
    data->setSkill(2, SLOT_OWN_LEVEL, 5);
    data->setSkill(2, SLOT_SECOND_SKILL, SKILL_COUNTER);
    const Player magician = Player::fromSave(2);
    EXPECT_EQ(magician.m_Level, 9);
    EXPECT_EQ(magician.m_SkillNum, SKILL_RELOAD);
    EXPECT_EQ(magician.m_SkillCool, 1);
    EXPECT_EQ(magician.m_Skill2Cool, 7);
}

TEST_F(Fighters, ARandomSkillIsDrawnAgainUntilItIsANewOne) {
    // HEAL and ARMOR are both excluded, so three draws are refused before COUNTER is taken.
    nextRandoms = {SKILL_HEAL, SKILL_ARMOR, SKILL_HEAL, SKILL_COUNTER};
    EXPECT_EQ(randomSkillExcept(SKILL_HEAL, SKILL_ARMOR), SKILL_COUNTER);
}

// Without DecReset the second deal adds to the first, so {0, 2, 6} is {0, 1, 3} twice.
TEST_F(Fighters, TheTutorialHandIsDealtEvenWhenItRepeats) {
    Player hero(0);
    hero.setRandomDec();
    hero.setRandomDec();
    EXPECT_EQ(hero.hand(), (Hand{0, 2, 6}));

    Enemy opponent(0);
    opponent.setRandomDec();
    EXPECT_EQ(opponent.hand(), (Hand{4, 0, 0}));
}

TEST_F(Fighters, OnlyTheHeroIsSparedTheSameHandTwice) {
    data->setTuto(TUTO_DONE);
    CardNum = 3;
    const auto secondHand = [this](Fighter&& fighter) {
        // Three draws make a hand. 0, 0, 1 and 1, 0, 0 both give {2, 1, 0}, as order does not
        // matter; the hero then draws 2, 2, 1 instead, while the opponent keeps the repeat.
        nextRandoms = {0, 0, 1, 1, 0, 0, 2, 2, 1};
        fighter.setRandomDec();
        fighter.DecReset();
        fighter.setRandomDec();
        return fighter.hand();
    };
    EXPECT_EQ(secondHand(Player(0)), (Hand{0, 1, 2}));
    EXPECT_EQ(secondHand(Enemy(0)), (Hand{2, 1, 0}));
}

TEST_F(Fighters, TheShieldCostsNoCardAndARedrawKeepsWhatIsPlaced) {
    Player hero(0);
    hero.setCard(2, 1, 1);
    hero.placeCard(0, CARD_MAG);
    hero.placeCard(1, CARD_SKL);
    EXPECT_EQ(hero.hand(), (Hand{2, 0, 1}));

    hero.redrawHand();
    EXPECT_EQ(hero.hand(), (Hand{0, 1, 3}));
    EXPECT_EQ(hero.m_CardSlot, (std::array{CARD_MAG, CARD_SKL, CARD_NONE}));

    hero.DecReset();
    EXPECT_EQ(hero.m_CardSlot, (std::array{CARD_NONE, CARD_NONE, CARD_NONE}));
}

// Against four attacks the opponent wants guard in every slot but holds one of each kind. Guard
// goes first, then attack, which guard beats, then magic as the last card left.
TEST_F(Fighters, AnOpponentWithoutTheCardItWantsFallsBackOnTheKindThatCardBeats) {
    const std::vector<std::pair<Hand, std::array<CardKind, 3>>> cases{
        {{4, 0, 0}, {CARD_GAD, CARD_ATK, CARD_MAG}},
        {{0, 4, 0}, {CARD_ATK, CARD_MAG, CARD_GAD}},
        {{0, 0, 4}, {CARD_MAG, CARD_GAD, CARD_ATK}},
    };
    for (const auto& [playerHand, placed] : cases) {
        Enemy opponent(0);
        opponent.setCard(1, 1, 1);
        for (int slot = 0; slot < FULL_SET_SIZE; ++slot)
            opponent.DecCreate(slot, playerHand);
        EXPECT_EQ(opponent.m_CardSlot, placed);
        EXPECT_EQ(opponent.hand(), Hand{});
    }
}
