/*
 * Plays whole battles in each mode and checks what they leave behind: the result, the unlocked
 * stages and chapters, and what the next fight inherits. Modes is both the fixture and the Duel,
 * so its tests call the battle helpers directly, while the table tests build a new Duel for each
 * row. Single values are overridden after the set-up method, which would overwrite them otherwise.
 * A level 4 opponent has 186 hit points, so a round of WINNING takes one set: 40 + 65 + 90 = 195.
 */
#include "Duel.h"

#include "services/SoundManager.h"
#include "state/Quest.h"
#include "tests/support/SaveFile.h"

#include <fmt/core.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace velmora {
namespace {

constexpr int FIRST_BOSS_STAGE = 3;
constexpr int LAST_BOSS_STAGE = 10;

class Modes : public testing::Test, public Duel {
protected:
    void finish() { ASSERT_TRUE(runUntilScreen(ScreenId::Result)); }

    void winMatch() {
        playRound(WINNING);
        playRound(WINNING);
        finish();
    }

    // The ids run one behind the chapters: clearing chapter 1 opens 0, and chapter 10 opens 9.
    std::vector<int> achievements() const {
        std::vector<int> ids;
        for (const engine::HostCall& call : hostCalls) {
            if (call.method == "openAchievement")
                ids.push_back(std::get<int>(call.argument));
        }
        return ids;
    }

    void pause() {
        await(GAME_STATE_PLAY);
        tap("4ingame/b_pause.png");
    }
};

// A round that fells both counts for both, unless it gives the opponent its second win: then the
// player's share is dropped. BB is thus 1-1 and then a loss with one round won, while LB is a loss
// with none. Only WW is a clean win.
TEST(Campaign, AMatchIsTheBestOfThree) {
    struct Case {
        const char* rounds; ///< Won, lost or both down.
        BattleResult result;
        MatchGrade grade;
        int cleanWins;
    };
    const std::map<char, Duel::Hands> hands{{'W', Duel::WINNING}, {'L', Duel::LOSING}, {'B', Duel::TYING}};
    for (const Case& test : std::vector<Case>{
             {"WW", RESULT_WIN, PLAYERWIN_WON, 1},
             {"WLW", RESULT_WIN, PLAYERWIN_WON, 0},
             {"LWL", RESULT_LOSE, PLAYERWIN_LOST_ONE, 0},
             {"LL", RESULT_LOSE, PLAYERWIN_LOST_NONE, 0},
             {"BW", RESULT_WIN, PLAYERWIN_WON, 0},
             {"BB", RESULT_LOSE, PLAYERWIN_LOST_ONE, 0},
             {"LB", RESULT_LOSE, PLAYERWIN_LOST_NONE, 0},
         }) {
        SCOPED_TRACE(test.rounds);
        Duel duel;
        duel.setCampaign(0, 1);
        EnemyLevel = Duel::EVEN_LEVEL;
        duel.start();
        quest_data[1] = {.kind = 1, .who = QUEST_WHO_ANY, .target = 99, .text = {}};
        quest_data[2] = {.kind = 2, .who = QUEST_WHO_ANY, .target = 99, .text = {}};
        for (const char round : std::string(test.rounds))
            duel.playRound(hands.at(round));
        duel.await(GAME_STATE_MATCH_OVER);

        const int won = test.result == RESULT_WIN ? 1 : 0;
        EXPECT_EQ(quest_data[1].count, won);
        EXPECT_EQ(quest_data[2].count, test.cleanWins);
        ASSERT_TRUE(duel.runUntilScreen(ScreenId::Result));
        EXPECT_EQ(duel.data.getStageResult(), test.result);
        EXPECT_EQ(PlayerWin, test.grade);
        EXPECT_EQ(duel.data.getUnlockStage(), 1 + won);
    }
}

// The first skill's cooldown shrinks from 8 to 4 as chapters are cleared, and at four cleared a
// second skill joins it with a cooldown of 10.
TEST(Campaign, OpponentsGainSkillsWithTheChaptersCleared) {
    const std::map<int, std::vector<std::string>> expected{{0, {"8"}}, {3, {"7"}}, {4, {"6", "10"}}, {9, {"4", "10"}}};
    for (const auto& [cleared, cooldowns] : expected) {
        Duel duel;
        duel.setCampaign(cleared, 1);
        duel.start();
        duel.await(GAME_STATE_PLAY);
        EXPECT_EQ(duel.cooldowns(SIDE_ENEMY), cooldowns) << cleared << " cleared";
    }
}

TEST_F(Modes, AnEarlierStageUnlocksNothing) {
    setCampaign(0, 2);
    // setCampaign made stage 2 both the unlocked and the played one; this moves the battle back to
    // stage 1.
    EventIndex = 1;
    start();
    winMatch();
    EXPECT_EQ(data.getUnlockStage(), 2);
    EXPECT_THAT(achievements(), IsEmpty());
}

TEST_F(Modes, ABossClearsItsChapterAndIsTheSameBossOnRetry) {
    setCampaign(0, FIRST_BOSS_STAGE);
    start();
    winMatch();
    EXPECT_EQ(data.getChapter(1), CHAPTER_CLEARED);
    EXPECT_EQ(data.getUnlockStage(), 1);

    // Read after the first win, so the 10 expected below come from the retry alone. The stage
    // count is already back at 1 here, and the retry must still bring the boss.
    const int vesks = data.getVesk();
    run(3);
    tap("5etc/b_retry.png");
    step();
    EXPECT_EQ(findOn(SIDE_ENEMY, "character/char0_idle_0.png").size(), 1);
    winMatch();
    EXPECT_THAT(achievements(), ElementsAre(0, 0));
    EXPECT_EQ(data.getVesk(), vesks + 10);
}

TEST(Campaign, TheStageCountAndTheClearedChapterCommitTogether) {
    for (const char* refused : {"Chapter1", "UnlockStage"}) {
        Duel duel;
        duel.setCampaign(0, FIRST_BOSS_STAGE);
        duel.start();
        duel.playRound(Duel::WINNING);
        duel.playRound(Duel::WINNING);
        testing_support::SaveFile file(duel.dataFolder());
        // Set up once the opponent is down but before the match is over, so the refusal meets the
        // final writes. Whichever of the two is refused, the other must not stay: the stage
        // remains 3 and the chapter 1.
        file.refuse(refused);
        duel.await(GAME_STATE_MATCH_OVER);
        EXPECT_EQ(file.values().at("UnlockStage"), "3") << refused;
        EXPECT_EQ(file.values().at("Chapter1"), "1") << refused;
    }
}

TEST_F(Modes, TheLastBossKeepsItsWoundsFromHeroToHero) {
    setCampaign(9, LAST_BOSS_STAGE);
    // Starts with the last hero, so that the next one to step in is hero 0.
    data.setPlayer(9);
    start();
    playSet({{CARD_ATK, CARD_ATK, CARD_ATK}, CARD_ATK});
    playRound(LOSING);
    const std::string wounded = hpText(SIDE_ENEMY);
    ASSERT_LT(hp(SIDE_ENEMY), 186);

    hands = WINNING;
    await(GAME_STATE_PLAY);
    EXPECT_EQ(findOn(SIDE_PLAYER, "character/char0_idle_0.png").size(), 1);
    EXPECT_EQ(hpText(SIDE_PLAYER), "312 / 312");
    EXPECT_EQ(hpText(SIDE_ENEMY), wounded);
    // The boss uses the same image as hero 0, so only the colour tells them apart.
    const auto tint = [this](Side side) { return findOn(side, "character/char0_idle_0.png").at(0)->color; };
    EXPECT_NE(tint(SIDE_ENEMY), tint(SIDE_PLAYER)) << "the shadow must not pass for the hero";

    playRound(WINNING);
    finish();
    EXPECT_EQ(data.getStageResult(), RESULT_WIN);
    EXPECT_EQ(data.getChapter(10), CHAPTER_CLEARED);
    EXPECT_THAT(achievements(), ElementsAre(9));
}

TEST_F(Modes, TheLastBossWinsWhenAllTenHeroesHaveLost) {
    setCampaign(9, LAST_BOSS_STAGE);
    hands = LOSING;
    start();
    for (int hero = 0; hero < HERO_COUNT; ++hero) {
        await(GAME_STATE_PLAY);
        EXPECT_EQ(findOn(SIDE_PLAYER, fmt::format("2chselect/char{}_name.png", hero)).size(), 1);
        playRound(LOSING);
    }
    finish();
    EXPECT_EQ(data.getStageResult(), RESULT_LOSE);
    EXPECT_EQ(PlayerWin, PLAYERWIN_LOST_NONE);
    EXPECT_EQ(data.getChapter(10), CHAPTER_PLAYING);
}

// In the best of three, falling together twice loses the match; against the last boss it wins. The
// stage count goes back to 1, as it does after the first chapter.
TEST_F(Modes, AHeroWhoFallsTogetherWithTheLastBossClearsTheChapter) {
    setCampaign(9, LAST_BOSS_STAGE);
    EnemyLevel = EVEN_LEVEL;
    start();
    playRound(TYING);
    playRound(TYING);
    finish();
    EXPECT_EQ(data.getStageResult(), RESULT_WIN);
    EXPECT_EQ(PlayerWin, PLAYERWIN_WON);
    EXPECT_EQ(data.getChapter(10), CHAPTER_CLEARED);
    EXPECT_EQ(data.getUnlockStage(), 1);
}

TEST_F(Modes, SurvivalCarriesTheHerosWoundsToEverStrongerOpponents) {
    setSurvival(2);
    SurHP = 100;
    start();
    // The step grows by one with each win: from 2 to 3, then 5, then 8. The hero wins unhurt and
    // stays at 100, while the skill is back at its full cooldown of 8 for each new opponent.
    for (const int level : {3, 5, 8}) {
        playRound(WINNING);
        await(GAME_STATE_PLAY);
        EXPECT_TRUE(showsText(fmt::format(" LV.{}", level)));
        EXPECT_EQ(hpText(SIDE_PLAYER), "100 / 312");
        EXPECT_THAT(cooldowns(SIDE_PLAYER), ElementsAre("8"));
    }
    EXPECT_TRUE(showsText("Win:3"));
    EXPECT_EQ(data.getSurStage(), 4);

    playSet(WINNING);
    nextTens = {3};
    playRound(WINNING);
    await(GAME_STATE_PLAY);
    EXPECT_EQ(findAll("4ingame/card_unknown.png").size(), 4) << "the new opponent brought two-card sets";
}

TEST_F(Modes, SurvivalOffersOneRevive) {
    setSurvival(EVEN_LEVEL);
    data.setVesk(25);
    start();
    playSet(TYING);
    playRound(LOSING);
    const int wounded = hp(SIDE_ENEMY);
    await(GAME_STATE_POPUP);
    // Going back does not close the offer; it waits for a yes or a no.
    back();
    ASSERT_TRUE(showsText("@10"));

    tap("5etc/b_yes.png");
    EXPECT_EQ(data.getVesk(), 15);
    EXPECT_EQ(hpText(SIDE_PLAYER), "312 / 312");
    EXPECT_EQ(hp(SIDE_ENEMY), wounded);
    // The second fall leads straight to the result, with no other offer.
    playRound(LOSING);
    finish();
    EXPECT_EQ(data.getSurResult(), RESULT_LOSE);
}

TEST_F(Modes, AReviveNeedsTenVesks) {
    setSurvival(EVEN_LEVEL);
    data.setVesk(9);
    start();
    playRound(LOSING);
    await(GAME_STATE_POPUP);
    tap("5etc/b_yes_lock.png");
    tap("5etc/b_no.png");
    finish();
    EXPECT_EQ(data.getVesk(), 9);
}

TEST_F(Modes, AnOpponentWhoFellWithTheRevivedHeroShowsNoNegativeHitPoints) {
    setSurvival(EVEN_LEVEL);
    data.setVesk(10);
    start();
    playRound(TYING);
    await(GAME_STATE_POPUP);
    tap("5etc/b_yes.png");
    // The opponent fell in the same tie, but the revive keeps the fight going with it at 0. The
    // win is counted only in the next set.
    EXPECT_EQ(hpText(SIDE_ENEMY), "0 / 225");

    playSet(TYING);
    EXPECT_TRUE(runUntil([&] { return showsText("Win:1"); }));
}

TEST(Charge, ADuelHandsOverWhoeverStillStands) {
    struct Case {
        float playerHP;
        float enemyHP;
        BattleResult result;
        int wins;
        int nextHero;
        float nextHeroHP;
        int nextType;
        float nextEnemyHP;
    };
    // One tie costs each side 40. From 100 and 30 the hero keeps 60 and the wins go from 1 to 2.
    // From 30 and 30 both fall, which is a loss, and both sides are replaced. Hero 5 was still
    // ready, whereas hero 7 was already beaten.
    for (const Case& test : std::vector<Case>{
             {100, 30, RESULT_WIN, 2, 0, 60, CHARGE_RANDOM_OPPONENT, 0},
             {30, 100, RESULT_LOSE, 1, 5, 0, 0, 60},
             {30, 30, RESULT_LOSE, 1, 5, 0, CHARGE_RANDOM_OPPONENT, 0},
         }) {
        Duel duel;
        duel.setCharge(test.playerHP, test.enemyHP);
        duel.data.setChargeMAX(9);
        ChargeState[0] = ChargeState[2] = ChargeState[5] = CHARGE_READY;
        ChargeState[7] = CHARGE_BEATEN;
        duel.start();
        duel.playRound(Duel::TYING);
        ASSERT_TRUE(duel.runUntilScreen(ScreenId::Result));

        EXPECT_EQ(duel.data.getChargeResult(), test.result);
        EXPECT_EQ(ChargeState[0], test.result == RESULT_WIN ? CHARGE_READY : CHARGE_BEATEN);
        EXPECT_EQ(std::tie(ChargeMode, ChargePlayer, SurHP, ChargeType, ChargeHP),
                  std::tie(test.wins, test.nextHero, test.nextHeroHP, test.nextType, test.nextEnemyHP));
    }
}

TEST_F(Modes, TheNextRoundKeepsScoreComboAndCooldowns) {
    setCampaign(0, 1);
    start();
    playRound(WINNING);
    ASSERT_TRUE(runUntil([&] { return shows("4ingame/round2.png"); }));
    await(GAME_STATE_PLAY);
    EXPECT_TRUE(shows("4ingame/wol_win.png"));
    // The round took one set of three exchanges, each of which took 1 off the starting 8.
    EXPECT_THAT(cooldowns(SIDE_PLAYER), ElementsAre("5"));
    playSet({{CARD_GAD, CARD_GAD, CARD_GAD}, CARD_ATK});
    playFirstExchange();
    // The fourth strike in a row counts 2.5 times: 49.92 * 2.5 - 9.84 = 114.96, cut to 114.
    EXPECT_EQ(hp(SIDE_ENEMY), 186 - 114) << "the combo of three goes on";
}

TEST_F(Modes, RetryStartsTheMatchAgain) {
    setCampaign(0, 1);
    start();
    playRound(WINNING);
    place(CARD_GAD);
    pause();
    tap("5etc/b_retry.png");
    EXPECT_TRUE(shows("4ingame/round1.png"));
    await(GAME_STATE_PLAY);
    EXPECT_FALSE(shows("4ingame/wol_win.png"));
    EXPECT_THAT(cooldowns(SIDE_PLAYER), ElementsAre("8"));
    playSet(WINNING);
    playFirstExchange();
    // A loss of 40 is that of a combo's first strike, so the streak from the won round is gone.
    EXPECT_EQ(hp(SIDE_ENEMY), 186 - 40);
}

TEST_F(Modes, ThePauseMenuHoldsTheCardsAndLeavesTheCampaignAtOnce) {
    setCampaign(0, 1);
    start();
    await(GAME_STATE_PLAY);
    // The first back opens the pause menu and the second closes it. The tap in between must place
    // no card, which is why SOUND_SET is counted.
    back();
    tapCard(CARD_ATK);
    back();
    EXPECT_EQ(state(), GAME_STATE_PLAY);
    EXPECT_EQ(timesPlayed(SOUND_SET), 0);

    pause();
    tap("5etc/b_main.png");
    ASSERT_TRUE(runUntilScreen(ScreenId::Title, 1));
    EXPECT_EQ(music, MUSIC_MENU);
    EXPECT_EQ(data.getStageResult(), RESULT_NONE);
}

TEST(Pause, GivingUpARunAsksFirst) {
    for (const bool charge : {false, true}) {
        Duel duel;
        duel.setSurvival(12);
        if (charge)
            duel.setCharge(0, 0);
        duel.start();
        duel.await(GAME_STATE_PLAY);
        duel.back();
        EXPECT_FALSE(duel.shows("5etc/b_retry.png"));
        duel.tap("5etc/b_main.png");
        EXPECT_TRUE(duel.shows(charge ? "5etc/text_gomain2.png" : "5etc/text_gomain.png"));
        // The question lies over the pause menu, whose resume button must not react. Back then
        // goes one step, to the menu, and not into the battle.
        duel.tap("5etc/b_resume.png");
        EXPECT_EQ(duel.state(), GAME_STATE_LEAVE_CONFIRM);
        duel.back();
        EXPECT_EQ(duel.state(), GAME_STATE_POPUP);

        duel.tap("5etc/b_main.png");
        duel.tap("5etc/b_yes.png");
        ASSERT_TRUE(duel.runUntilScreen(ScreenId::Title, 1));
        // The level falls from 12 to 2 in both passes, since the charge pass calls setSurvival
        // first as well.
        EXPECT_EQ(duel.data.getSurLv(), 2);
    }
}

} // namespace
} // namespace velmora
