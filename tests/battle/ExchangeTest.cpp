/*
 * Checks what a clash costs each side, with plain cards and with skills, and then healing, combos,
 * quests, timing, the meteor and the shaking field. The clash tables go through expectClash, which
 * opens a new Duel, warms up the skills if there are any, places the cards, stops at the second
 * clash and compares hit points. expectFromBothSides plays each row again with the sides swapped.
 * The fighters there have equal stats, so the losses follow from one sum: the stat times its
 * factors, less the defence of 9.84, with each strike cut to a whole number.
 */
#include "Duel.h"

#include "services/SoundManager.h"
#include "state/Quest.h"

using testing::ElementsAre;

namespace velmora {
namespace {

/// What one side plays on an exchange, and the hit points that it should lose.
struct Play {
    // CARD_SKL stands for a skill that takes the place of a card.
    CardKind card;
    SkillId skill;
    int loses;
};

struct Clash {
    const char* name;
    Play player;
    Play enemy;
};

/// Four sets let every skill cool down. They leave no combo to whoever strikes first afterwards.
void warmUp(Duel& duel, const Clash& clash) {
    // The opponent strikes first with a surprise, or with the stronger card unless the player has
    // the surprise. The player then wins the last warm-up set, which ends the opponent's combo.
    const bool enemyFirst = clash.enemy.skill == SKILL_SURPRISE ||
                            (beats(clash.enemy.card, clash.player.card) && clash.player.skill != SKILL_SURPRISE);
    duel.playSet(Duel::TYING);
    duel.playSet(Duel::TYING);
    // The opponent looks at its second skill only while its own shield is cooling down.
    duel.place(CARD_GAD);
    duel.place(CARD_GAD);
    // The 1 makes the opponent spend its shield in this set, so that the throw in the tested set
    // reaches its second skill. When the shield itself is under test it must stay unspent.
    if (clash.enemy.skill != SKILL_SHIELD)
        duel.nextTens = {1};
    duel.place(CARD_GAD);
    duel.playSet(enemyFirst ? Duel::WINNING : Duel::TYING);
}

void expectClash(const Clash& clash) {
    SCOPED_TRACE(clash.name);
    // Shield is the Warrior's own skill, so the second slot only needs a filler for it, as it does
    // when no skill is used.
    const auto second = [](SkillId skill) { return skill == SKILL_NONE || skill == SKILL_SHIELD ? SKILL_HEAL : skill; };
    const auto fromHand = [](CardKind card) { return card == CARD_SKL ? CARD_ATK : card; };
    Duel duel;
    duel.setCharge(Duel::ENDLESS_HP, Duel::ENDLESS_HP);
    duel.data.setSkill(0, SLOT_SECOND_SKILL, second(clash.player.skill));
    duel.enemySecondSkill = second(clash.enemy.skill);
    duel.start();
    if (clash.player.skill != SKILL_NONE || clash.enemy.skill != SKILL_NONE)
        warmUp(duel, clash);

    duel.hands = {{fromHand(clash.player.card), CARD_MAG, CARD_MAG}, fromHand(clash.enemy.card)};
    duel.await(GAME_STATE_PLAY);
    const int playerBefore = duel.hp(SIDE_PLAYER);
    const int enemyBefore = duel.hp(SIDE_ENEMY);
    if (clash.enemy.skill != SKILL_NONE)
        duel.nextTens = {4};
    if (clash.player.skill != SKILL_NONE)
        duel.tap(duel.skillPoint(SIDE_PLAYER, clash.player.skill));
    // A shield takes the first position when its button is tapped, so no card from the hand goes
    // there.
    if (clash.player.card != CARD_SKL)
        duel.place(clash.player.card);
    duel.place(CARD_MAG);
    duel.place(CARD_MAG);
    duel.playFirstExchange();

    EXPECT_EQ(playerBefore - duel.hp(SIDE_PLAYER), clash.player.loses);
    EXPECT_EQ(enemyBefore - duel.hp(SIDE_ENEMY), clash.enemy.loses);
    EXPECT_THAT(duel.fighterPlaces(), ElementsAre(320, 960)) << "a knock-back was cut short";
    EXPECT_THAT(duel.warnings, ElementsAre());
}

void expectFromBothSides(const std::vector<Clash>& clashes) {
    for (const Clash& clash : clashes) {
        expectClash(clash);
        SCOPED_TRACE("with the sides swapped");
        expectClash({clash.name, clash.enemy, clash.player});
    }
}

// The losses are 38.72 - 9.84 = 28.88, 20.8 - 9.84 = 10.96 and 49.92 - 9.84 = 40.08, each without
// its fraction.
TEST(Exchange, TheWinnerStrikesAloneAndEqualCardsStrikeEachOther) {
    expectFromBothSides({
        {"attack cuts magic short", {CARD_ATK, SKILL_NONE, 0}, {CARD_MAG, SKILL_NONE, 28}},
        {"magic passes a guard", {CARD_MAG, SKILL_NONE, 0}, {CARD_GAD, SKILL_NONE, 10}},
        {"guard blocks an attack", {CARD_GAD, SKILL_NONE, 0}, {CARD_ATK, SKILL_NONE, 40}},
    });
    expectClash({"two attacks", {CARD_ATK, SKILL_NONE, 28}, {CARD_ATK, SKILL_NONE, 28}});
    expectClash({"two spells", {CARD_MAG, SKILL_NONE, 10}, {CARD_MAG, SKILL_NONE, 10}});
    expectClash({"two guards", {CARD_GAD, SKILL_NONE, 40}, {CARD_GAD, SKILL_NONE, 40}});
}

// The second strike of a combo counts one and a half times: 38.72 * 1.5 - 9.84 = 48.24, so a
// double attack takes 28 + 48. Charge also multiplies by 1.5 but ignores the defence, which gives
// 58. A surprise takes 10 and opens the combo, so a winning attack after it already takes 48.
TEST(Exchange, SkillsThatStrengthenAStrike) {
    expectFromBothSides({
        {"charge pierces", {CARD_ATK, SKILL_CHARGE, 0}, {CARD_MAG, SKILL_NONE, 58}},
        {"charge is lost with its card", {CARD_MAG, SKILL_CHARGE, 28}, {CARD_ATK, SKILL_NONE, 0}},
        {"double attack", {CARD_ATK, SKILL_DOUBLE, 0}, {CARD_MAG, SKILL_NONE, 28 + 48}},
        {"double spell", {CARD_MAG, SKILL_DOUBLE, 0}, {CARD_GAD, SKILL_NONE, 10 + 21}},
        {"double guard", {CARD_GAD, SKILL_DOUBLE, 0}, {CARD_ATK, SKILL_NONE, 40 + 65}},
        {"no double on a tie", {CARD_ATK, SKILL_DOUBLE, 28}, {CARD_ATK, SKILL_NONE, 28}},
        {"surprise starts a combo", {CARD_ATK, SKILL_SURPRISE, 0}, {CARD_MAG, SKILL_NONE, 10 + 48}},
        {"surprise passes a guard", {CARD_ATK, SKILL_SURPRISE, 40}, {CARD_GAD, SKILL_NONE, 10}},
    });
}

// Armour halves a strike before the defence comes off: 38.72 / 2 - 9.84 = 9.52 gives 9, a guard's
// strike gives 15, and a spell's 0.56 gives 0. Counter halves in the same way on a tie, and adds
// half of the other's stat to its own strike, hence 48.
TEST(Exchange, SkillsThatProtect) {
    expectFromBothSides({
        {"armoured magic strikes back", {CARD_MAG, SKILL_ARMOR, 9}, {CARD_ATK, SKILL_NONE, 10}},
        {"armoured attack is not blocked", {CARD_ATK, SKILL_ARMOR, 15}, {CARD_GAD, SKILL_NONE, 28}},
        {"armoured guard strikes back", {CARD_GAD, SKILL_ARMOR, 0}, {CARD_MAG, SKILL_NONE, 40}},
        {"armour on a tie", {CARD_ATK, SKILL_ARMOR, 9}, {CARD_ATK, SKILL_NONE, 28}},
        {"counter on a tie", {CARD_ATK, SKILL_COUNTER, 9}, {CARD_ATK, SKILL_NONE, 48}},
        {"no counter without a tie", {CARD_MAG, SKILL_COUNTER, 28}, {CARD_ATK, SKILL_NONE, 0}},
        {"shield against attack", {CARD_SKL, SKILL_SHIELD, 0}, {CARD_ATK, SKILL_NONE, 0}},
        {"shield against magic", {CARD_SKL, SKILL_SHIELD, 0}, {CARD_MAG, SKILL_NONE, 0}},
        {"shield against guard", {CARD_SKL, SKILL_SHIELD, 0}, {CARD_GAD, SKILL_NONE, 0}},
    });
}

TEST(Exchange, SkillsThatMeet) {
    expectFromBothSides({
        {"surprise passes a shield", {CARD_ATK, SKILL_SURPRISE, 0}, {CARD_SKL, SKILL_SHIELD, 10}},
        // Whichever follow-up is quicker cancels the other. The second strike has the armoured card's stat by then.
        {"second strike first", {CARD_MAG, SKILL_ARMOR, 9 + 21}, {CARD_ATK, SKILL_DOUBLE, 0}},
        {"strike-back first", {CARD_ATK, SKILL_ARMOR, 15}, {CARD_GAD, SKILL_DOUBLE, 28}},
    });
    // Each strike is raised by half and then halved by the other's counter: 38.72 * 1.5 / 2 - 9.84
    // = 19.2.
    expectClash({"two counters", {CARD_ATK, SKILL_COUNTER, 19}, {CARD_ATK, SKILL_COUNTER, 19}});
    expectClash({"two shields", {CARD_SKL, SKILL_SHIELD, 0}, {CARD_SKL, SKILL_SHIELD, 0}});
    // The surprise is struck back and turns the clash into a tie, in which only the player's combo still counts.
    expectClash({"armour, surprised", {CARD_ATK, SKILL_ARMOR, 10 + 28}, {CARD_GAD, SKILL_SURPRISE, 28 + 48}});
    // Not the mirror of the row above, so both are written out. Here the player strikes first, the
    // warm-up ends on a tie instead of a win, and without a combo the second strike takes 28
    // instead of 48.
    expectClash({"surprising armour", {CARD_GAD, SKILL_SURPRISE, 28 + 28}, {CARD_ATK, SKILL_ARMOR, 10 + 28}});
}

// The label rounds up: 50 + 0.4 * 331 = 182.4 shows 183, and 50 + 0.3 * 186 = 105.8 shows 106.
// From 300 the same heal would pass 331 and stops there. The healed side wins each set, so that no
// strike changes its hit points.
TEST(Exchange, HealRestoresAShareOfTheMaximumAndNoMore) {
    constexpr int PRIEST = 6;
    struct Case {
        Side side;
        float before;
        const char* after;
    };
    // The hero's skill is at level 3 and heals 40 %, the opponent's 30 %.
    for (const Case& test :
         {Case{SIDE_PLAYER, 50, "183 / 331"}, Case{SIDE_PLAYER, 300, "331 / 331"}, Case{SIDE_ENEMY, 50, "106 / 186"}}) {
        const bool player = test.side == SIDE_PLAYER;
        Duel duel;
        duel.setCharge(player ? test.before : 10 * Duel::ENDLESS_HP, player ? 10 * Duel::ENDLESS_HP : test.before);
        ChargePlayer = ChargeType = PRIEST;
        duel.data.setSkill(PRIEST, SLOT_OWN_LEVEL, 3);
        duel.enemySecondSkill = SKILL_CHARGE;
        duel.start();
        const Duel::Hands unhurt = player ? Duel::WINNING : Duel::LOSING;
        for (int set = 0; set < 4; ++set)
            duel.playSet(unhurt);

        duel.await(GAME_STATE_PLAY);
        if (player)
            duel.tap(duel.skillPoint(SIDE_PLAYER, SKILL_HEAL));
        else
            duel.nextTens = {1};
        duel.playSet(unhurt);
        ASSERT_TRUE(duel.runUntil([&] { return duel.showsText("Healing!"); }));
        EXPECT_EQ(duel.hpText(test.side), test.after);
    }
}

TEST(Exchange, OwnSkillsCountAtTheirLevel) {
    constexpr int SORCERER = 7;
    Player hero(SORCERER);
    hero.setSkills(5, SKILL_CHARGE);
    const Enemy warrior(0);

    // Counter at level 5 lets a fifth through and adds four fifths of the other's stat; Charge stays at level 1.
    EXPECT_FLOAT_EQ(resolveHit({hero, CARD_ATK, SKILL_COUNTER}, {warrior, CARD_ATK}, 0).damage, 30 + 0.8F * 31 - 7);
    EXPECT_FLOAT_EQ(resolveHit({warrior, CARD_GAD}, {hero, CARD_GAD, SKILL_COUNTER}, 0).damage, 41 * 0.2F - 6);
    // Combo and charge add up instead of multiplying, 1 + 2 * 0.5 + 0.5 = 2.5, and no defence
    // comes off.
    EXPECT_FLOAT_EQ(resolveHit({hero, CARD_MAG, SKILL_CHARGE}, {warrior, CARD_GAD}, 2).damage, 43 * 2.5F);
    EXPECT_FLOAT_EQ(resolveHit({warrior, CARD_MAG}, {hero, CARD_MAG, SKILL_COUNTER}, 0).damage, 1);
}

// Three guards win in a row at 1, 1.5 and 2 times 49.92, less 9.84 each, which gives 40, 65 and
// 90. The run counts once as a two-combo, and the opponent's run in the second set must leave the
// quests alone.
TEST(Exchange, ACombosStrikesGrowAndCountForQuests) {
    Duel duel;
    duel.setCharge(Duel::ENDLESS_HP, Duel::ENDLESS_HP);
    duel.start();
    // Guard cards placed, strikes landed, and two-combos.
    const std::array kinds{5, 6, 10};
    for (std::size_t slot = 0; slot < kinds.size(); ++slot)
        quest_data.at(slot) = {.kind = kinds.at(slot), .who = QUEST_WHO_ANY, .target = 99, .text = {}};

    duel.playSet(Duel::WINNING);
    EXPECT_TRUE(duel.runUntil([&] { return duel.shows("4ingame/combo2.png"); }));
    EXPECT_EQ(duel.hp(SIDE_ENEMY), 5000 - 40 - 65 - 90);
    EXPECT_EQ(duel.findAll("4ingame/card_attack_dead.png").size(), 3);

    duel.playSet(Duel::LOSING);
    duel.await(GAME_STATE_DEALING);
    EXPECT_EQ(duel.hp(SIDE_PLAYER), 5000 - 40 - 65 - 90);
    EXPECT_EQ(duel.timesPlayed(SOUND_MATCH), 6);
    EXPECT_EQ(duel.timesPlayed(SOUND_DEFENSE), 6);
    EXPECT_THAT((std::array{quest_data[0].count, quest_data[1].count, quest_data[2].count}), ElementsAre(3, 3, 1));
}

TEST(Exchange, TheDamageShowsClearOfItsFightersBanner) {
    constexpr int GRADIATER = 8;
    Duel duel;
    duel.setCharge(Duel::ENDLESS_HP, Duel::ENDLESS_HP);
    ChargePlayer = GRADIATER;
    duel.start();
    for (int set = 0; set < 4; ++set)
        duel.playSet(Duel::WINNING);
    duel.hands = Duel::LOSING;
    duel.await(GAME_STATE_PLAY);
    duel.tap(duel.skillPoint(SIDE_PLAYER, SKILL_ARMOR));
    duel.playSet(Duel::LOSING);
    ASSERT_TRUE(duel.runUntil([&] { return duel.shows("4ingame/win_skilltx.png"); }));
    duel.run(0.1F);

    const auto damage = duel.findText(" 13");
    ASSERT_TRUE(damage);
    // Heights grow upwards, so the lower edge of the number must lie above the upper edge of the
    // banner.
    EXPECT_GT(damage->screenBounds().origin.y, duel.find("4ingame/win_skilltx.png")->screenBounds().top());
}

TEST(Exchange, OnlyARangersAttackSurvivesAGuardingShieldCard) {
    constexpr int RANGER = 5;
    for (const int hero : {0, RANGER}) {
        Duel duel;
        duel.setCharge(Duel::ENDLESS_HP, Duel::ENDLESS_HP);
        ChargePlayer = hero;
        duel.start();
        for (int set = 0; set < 3; ++set)
            duel.playSet(Duel::TYING);
        // Has the opponent play its shield while it holds guards. The ASSERT below makes sure of
        // that, since without the shield card the comparison of heroes would mean nothing.
        duel.nextTens = {1};
        duel.playSet(Duel::LOSING);
        duel.playFirstExchange();
        ASSERT_TRUE(duel.shows("4ingame/card_skill.png"));
        EXPECT_EQ(duel.shows("4ingame/card_attack_dead.png"), hero != RANGER) << hero;
    }
}

TEST(Exchange, ASetTakesItsFixedTime) {
    Duel duel;
    duel.setCharge(Duel::ENDLESS_HP, Duel::ENDLESS_HP);
    duel.hands = {{CARD_ATK, CARD_MAG, CARD_GAD}, CARD_GAD};
    duel.start();
    duel.place(CARD_ATK);
    duel.place(CARD_MAG);
    // Tapped without the quarter of a second that place adds, which could run past the start of
    // the exchange.
    duel.tapCard(CARD_GAD);
    duel.await(GAME_STATE_EXCHANGE);
    const double begun = duel.clock;
    duel.await(GAME_STATE_DEALING);
    // Each wait ends on a whole step.
    EXPECT_NEAR(duel.clock - begun, 0.5 + 1.8 + 1.12 + 1.52, 0.1);
}

TEST(Exchange, TheMeteorHurtsByDistance) {
    struct Case {
        int x;
        int playerLoses;
        int enemyLoses;
    };
    // The numbers fit 300 * (1 - distance / 320). At 1060 the opponent, standing at 960, is 100
    // away and loses 206.25, cut to 206; at 641 it is 319 away, and the 0.94 that remains is cut
    // to 0.
    for (const Case& test : {Case{320, 300, 0}, Case{1060, 0, 206}, Case{641, 0, 0}, Case{0, 0, 0}}) {
        SCOPED_TRACE(test.x);
        Duel duel;
        duel.setCharge(Duel::ENDLESS_HP, Duel::ENDLESS_HP);
        duel.nextTens = {1};
        duel.meteorX = test.x;
        duel.start();
        duel.playSet(Duel::TYING);
        duel.await(GAME_STATE_DEALING);
        EXPECT_EQ(duel.hp(SIDE_PLAYER), 5000 - 3 * 40 - test.playerLoses);
        EXPECT_EQ(duel.hp(SIDE_ENEMY), 5000 - 3 * 40 - test.enemyLoses);
    }
}

// The tied set takes 3 * 40 = 120 of the 200, so both still stand when the meteor takes 300 from
// the fighter it lands on.
TEST(Exchange, TheMeteorCanEndTheRound) {
    for (const auto& [x, result] : {std::pair{320, RESULT_LOSE}, std::pair{960, RESULT_WIN}}) {
        Duel duel;
        duel.setCharge(200, 200);
        duel.nextTens = {1};
        duel.meteorX = x;
        duel.start();
        duel.playSet(Duel::TYING);
        ASSERT_TRUE(duel.runUntilScreen(ScreenId::Result));
        EXPECT_EQ(duel.data.getChargeResult(), result);
    }
}

TEST(Exchange, ShakesThatOverlapLeaveTheFieldWhereItWas) {
    Duel duel;
    duel.setCharge(Duel::ENDLESS_HP, Duel::ENDLESS_HP);
    duel.start();
    const auto field = duel.find("4ingame/battle_bg1.png");
    const float rest = field->screenBounds().origin.y;

    duel.playSet(Duel::TYING);
    duel.playFirstExchange();
    // The field is caught in mid-shake, 148 below its rest. A shake that took this place for the
    // rest would leave the field shifted at the end.
    EXPECT_NEAR(field->screenBounds().origin.y, rest - 148, 0.01);
    duel.await(GAME_STATE_PLAY);
    EXPECT_NEAR(field->screenBounds().origin.y, rest, 0.01);
}

} // namespace
} // namespace velmora
