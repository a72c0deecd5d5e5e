/*
 * Lets a bot play duels from start() to the result screen in campaign, survival and charge mode,
 * and checks what each leaves in the saved data. playToTheEnd drives them all: the bot acts, the
 * state is read after each act, and the field is inspected once per set through expectAllAtRest. A
 * test therefore sets up mode, levels and opponent on its Duel and the globals before the call,
 * and reads results after it.
 */
#include "Duel.h"

#include "tests/support/BattleBot.h"

using testing::IsEmpty;
using testing_support::BattleBot;

namespace velmora {
namespace {

/// Both fighters on their places on a field at rest, and nothing of the last set left on it.
void expectAllAtRest(Duel& duel) {
    const engine::Node& field = *duel.find("4ingame/battle_bg1.png")->parent();
    EXPECT_NEAR(field.position.y, 0, 0.01);
    EXPECT_THAT(duel.fighterPlaces(), testing::ElementsAre(320, 960));
    // The arena and its border, the two fighters, the empty places over their heads and the last boss's aura.
    EXPECT_EQ(field.children().size(), m_SelectChapter == CHAPTER_COUNT ? 7 : 6);
    // Leftovers may also hang on a fighter or a place, where the count above would not see them.
    for (const auto& node : field.children())
        EXPECT_THAT(node->children(), IsEmpty());
}

/// Plays with fair dice up to the result screen, and looks at the field whenever a set begins.
void playToTheEnd(Duel& duel) {
    duel.loadedDice = {};
    duel.start();
    BattleBot bot(duel);
    bot.revives = true;
    // Starts true so that the first set is looked at too. An exchange raises it again and
    // std::exchange clears it, which gives one inspection per set however many acts the set takes.
    bool newSet = true;
    for (const double deadline = duel.clock + 3600; duel.screen() == ScreenId::Battle; bot.act()) {
        // Stops a duel that never ends after an hour on its own clock. A failed ASSERT leaves only
        // this function, so the calling test still runs its own checks.
        ASSERT_LT(duel.clock, deadline);
        const GameState state = duel.state();
        if (state == GAME_STATE_EXCHANGE)
            newSet = true;
        else if ((state == GAME_STATE_PLAY || state == GAME_STATE_PLACING) && std::exchange(newSet, false))
            expectAllAtRest(duel);
    }
    EXPECT_EQ(duel.screen(), ScreenId::Result);
    EXPECT_THAT(duel.warnings, IsEmpty());
}

TEST(WholeBattle, EveryHeroFightsEveryGimmickToAResult) {
    for (int hero = 0; hero < HERO_COUNT; ++hero) {
        SCOPED_TRACE(hero);
        Duel duel({.seed = static_cast<unsigned>(hero)});
        duel.setCampaign(5, 1);
        duel.data.setPlayer(hero);
        duel.data.setSkill(hero, SLOT_OWN_LEVEL, MAX_SKILL_LEVEL);
        // Picks the skill after the hero's own and wraps round: the last number, SKILL_COUNT,
        // gives 0 + 1 = 1. The two skills thus differ.
        duel.data.setSkill(hero, SLOT_SECOND_SKILL, Player(hero).m_SkillNum % SKILL_COUNT + 1);
        EnemyType = (hero + 3) % HERO_COUNT;
        GimikType = static_cast<Gimmick>(hero % 5);
        playToTheEnd(duel);
        EXPECT_NE(duel.data.getStageResult(), RESULT_NONE);
        EXPECT_EQ(CardNum, GimikType == GIMMICK_ADVANCED ? 3 : 4);
        EXPECT_EQ(BattleCount, GimikType == GIMMICK_SPEED ? 2 : 3);
    }
}

TEST(WholeBattle, TheFirstBattleWalksThroughTheTutorial) {
    Duel duel;
    duel.setCampaign(0, 1);
    duel.data.setTuto(TUTO_START);
    playToTheEnd(duel);
    EXPECT_EQ(duel.data.getTuto(), TUTO_VISIT_HEROES);
}

TEST(WholeBattle, TheHeroesWearTheLastBossDown) {
    Duel duel;
    duel.setCampaign(9, 10);
    duel.data.setPlayerLV(40);
    EnemyLevel = 74;
    playToTheEnd(duel);
    EXPECT_EQ(duel.data.getStageResult(), RESULT_WIN);
    EXPECT_EQ(duel.data.getChapter(10), CHAPTER_CLEARED);
}

TEST(WholeBattle, ASurvivalRunEndsAfterItsRevive) {
    Duel duel({.window = {1280, 960}, .language = "ko"});
    duel.data.setPlayerLV(20);
    duel.data.setVesk(10);
    duel.setSurvival(2);
    playToTheEnd(duel);
    EXPECT_EQ(duel.data.getSurResult(), RESULT_LOSE);
    // Fewer vesks than at the start show that the bot paid for its revive before the run was lost.
    EXPECT_LT(duel.data.getVesk(), 10);
}

TEST(WholeBattle, TheFrameRateDoesNotChangeADuel) {
    const auto playAt = [](int framesPerSecond) {
        Duel duel({.window = {160, 90}, .seed = 7});
        // Fewer frames carry more steps: 60 a second gives 1 step each, 10 gives 6. The division
        // is whole, so a rate has to divide 60.
        duel.stepsPerFrame = 60 / framesPerSecond;
        duel.setCharge(0, 0);
        playToTheEnd(duel);
        // SurHP and ChargeHP are globals that the next duel overwrites, so they are copied here.
        // The clock is compared exactly, which makes even one extra step a failure.
        return std::tuple(duel.data.getChargeResult(), SurHP, ChargeHP, duel.effects, duel.clock);
    };
    EXPECT_EQ(playAt(60), playAt(10));
}

} // namespace
} // namespace velmora
