/*
 * Plays single positions of a duel through the screen's own input and checks which touches count,
 * how skills and cooldowns answer, and how the tutorial moves on. Each test sets the mode, heroes,
 * saved data or coming cards first, then calls start() and awaits a state before it touches
 * anything. Results are read back from the sprites, texts and sounds of the running game, not from
 * the battle's internals alone. Hero and opponent choices go through globals such as ChargePlayer
 * and ChargeType, so they have to be written before start().
 */
#include "Duel.h"

#include "rules/SkillData.h"
#include "services/SoundManager.h"

using engine::Vec2;
using testing::ElementsAre;
using testing::IsEmpty;

namespace velmora {
namespace {

constexpr int ARCHER = 1;
constexpr int MAGICIAN = 2;

// Deriving from Duel as well lets a test body call start(), tap() or place() on its own duel, and
// gives each test a fresh one.
class Placement : public testing::Test, public Duel {
protected:
    // Sets the mode for tests that choose none; those about the campaign call setCampaign before
    // start().
    Placement() { setCharge(ENDLESS_HP, ENDLESS_HP); }

    // Counts the face-down places that are gone. With three positions there are 2 * 3 = 6 places,
    // so four left unturned means one card from each side. It holds only while the board is up:
    // with no such sprite on screen the result is the full 6.
    std::size_t cardsPlayed() { return 2 * BattleCount - findAll("4ingame/card_unknown.png").size(); }
    bool showsFinger() {
        return shows("5etc/touch1.png") || shows("5etc/touch2.png") || shows("5etc/touch3.png") ||
               shows("5etc/touch4.png");
    }
};

TEST_F(Placement, NothingAnswersBeforeTheBannerHasGone) {
    setCampaign(0, 1);
    start();
    EXPECT_EQ(music, MUSIC_BATTLE);
    EXPECT_TRUE(shows("4ingame/mob0_face.png"));

    const double begun = clock;
    // The loop has no run() of its own, so it ends only because tap and back move the clock. It
    // keeps up input for 3.7 seconds, and play must still begin at 3.8: touches may neither
    // shorten nor prolong the wait.
    while (clock - begun < 3.7) {
        tap(Vec2{76, 90});
        back();
    }
    EXPECT_TRUE(shows("4ingame/round1.png"));
    await(GAME_STATE_PLAY);
    EXPECT_NEAR(clock - begun, 3.8, 0.02);
    EXPECT_FALSE(shows("4ingame/vsbg.png"));
    EXPECT_EQ(cardsPlayed(), 0);
}

TEST_F(Placement, TheCardUnderTheLiftedFingerIsPlacedAndAnswered) {
    hands = {{CARD_ATK, CARD_MAG, CARD_GAD}, CARD_MAG};
    start();
    await(GAME_STATE_PLAY);
    const auto magic = findOn(SIDE_PLAYER, "4ingame/b_magic.png").at(0);
    const auto guard = findOn(SIDE_PLAYER, "4ingame/b_guard.png").at(0);
    // Taken while the guard is still in the hand, because the later tap must hit the spot that the
    // card has left.
    const Vec2 guardPoint = guard->screenBounds().centre();

    press(magic->screenBounds().centre());
    EXPECT_GT(magic->scale.x, 1);
    move(guardPoint);
    // The choice follows the finger: sliding away drops the first card back to its normal size,
    // and only the release decides.
    EXPECT_EQ(magic->scale.x, 1);
    release(guardPoint);
    tapCard(CARD_MAG); // refused: a card is in flight
    run(0.5F);
    tap(guardPoint); // an empty place now
    run(0.5F);

    // Of 6 places 4 are still covered: one card from each side. The refused tap and the tap on the
    // empty place added nothing.
    EXPECT_EQ(cardsPlayed(), 2);
    EXPECT_TRUE(shows("4ingame/card_guard.png"));
    EXPECT_EQ(handSize(SIDE_PLAYER), 3);
    EXPECT_EQ(handSize(SIDE_ENEMY), 3);
    EXPECT_THAT(cooldowns(SIDE_PLAYER), ElementsAre("7"));
    EXPECT_THAT(cooldowns(SIDE_ENEMY), ElementsAre("7", "9"));
}

TEST_F(Placement, AFingerOnASkillExplainsItAtItsLevel) {
    // The own skill is raised to level 3 while the second one is expected to show its level 1
    // text, so a description that used one level for both would be caught.
    data.setSkill(0, SLOT_OWN_LEVEL, 3);
    data.setSkill(0, SLOT_SECOND_SKILL, SKILL_CHARGE);
    start();
    await(GAME_STATE_PLAY);

    press(skillPoint(SIDE_PLAYER, SKILL_SHIELD));
    EXPECT_TRUE(showsText("Cooldown 6"));
    move(skillPoint(SIDE_ENEMY, SKILL_HEAL));
    EXPECT_TRUE(showsText("Restore 30% HP"));
    EXPECT_FALSE(shows("4ingame/p_skillbox.png"));
    // The finger is never lifted between skills, so the box has to change or vanish on movement
    // alone.
    move(skillPoint(SIDE_PLAYER, SKILL_CHARGE));
    EXPECT_TRUE(showsText(skillData(SKILL_CHARGE).localDesc(1)));
    release(skillPoint(SIDE_PLAYER, SKILL_CHARGE));
    EXPECT_FALSE(shows("4ingame/p_skillbox.png"));
    EXPECT_EQ(timesPlayed(SOUND_SKILL), 0) << "it is not ready";
}

TEST_F(Placement, APositionTakesOneSkill) {
    ChargePlayer = ARCHER;
    data.setSkill(ARCHER, SLOT_SECOND_SKILL, SKILL_DOUBLE);
    start();
    playSet(TYING);
    playSet(TYING);
    await(GAME_STATE_PLAY);

    tap(skillPoint(SIDE_PLAYER, SKILL_DOUBLE));
    tap(skillPoint(SIDE_PLAYER, SKILL_SURPRISE));
    // A single number means that only the first tap took effect. The second skill is accepted once
    // a card has moved play to the next position.
    EXPECT_THAT(cooldowns(SIDE_PLAYER), ElementsAre("6"));
    place(CARD_GAD);
    tap(skillPoint(SIDE_PLAYER, SKILL_SURPRISE));
    run(0.2F);
    EXPECT_THAT(cooldowns(SIDE_PLAYER), ElementsAre("3", "5"));
    EXPECT_EQ(findAll("4ingame/scard.png").size(), 2);
}

TEST_F(Placement, ReloadDealsThePlayerAWholeNewHand) {
    ChargePlayer = MAGICIAN;
    start();
    playSet(TYING);
    place(CARD_GAD);
    place(CARD_GAD);

    // Queued after the earlier cards were played and before the tap, so that the redraw is what
    // takes them.
    nextCards.assign(4, CARD_MAG);
    tap(skillPoint(SIDE_PLAYER, SKILL_RELOAD));
    EXPECT_TRUE(showsText("Redraw!"));
    await(GAME_STATE_PLAY);
    // Two cards were already gone from each hand. The player is back at four, all new, while the
    // opponent keeps its 4 - 2 = 2.
    EXPECT_EQ(findOn(SIDE_PLAYER, "4ingame/b_magic.png").size(), 4);
    EXPECT_EQ(handSize(SIDE_ENEMY), 2);
    place(CARD_MAG);
    // The reload used up no position: two guards and this card make three, which ends the set.
    EXPECT_EQ(state(), GAME_STATE_EXCHANGE);
}

TEST_F(Placement, ABannerDrawsOverTheBoardAndTheSkillButtonsThatItReaches) {
    // In a wide window the player's banner reaches over the board on one side and the skill buttons on the other.
    ChargePlayer = MAGICIAN;
    start();
    playSet(TYING);
    place(CARD_GAD);
    place(CARD_GAD);
    tap(skillPoint(SIDE_PLAYER, SKILL_RELOAD));
    run(0.9F); // the skill buttons are back in place
    const auto banner = find("4ingame/win_skilltx.png");
    ASSERT_TRUE(banner);
    for (const auto& below : {find("4ingame/battle_bar.png"), findOn(SIDE_PLAYER, "2chselect/skill6.png").at(0)}) {
        const engine::Rect a = banner->screenBounds();
        const engine::Rect b = below->screenBounds();
        // The overlap runs from the larger of the low edges to the smaller of the high ones. Spans
        // 0 to 100 and 60 to 200 share 60 to 100, and the probe lands at 80.
        const Vec2 low{std::max(a.origin.x, b.origin.x), std::max(a.origin.y, b.origin.y)};
        const Vec2 high{std::min(a.right(), b.right()), std::min(a.top(), b.top())};
        // Without a real overlap the midpoint would lie outside one of the two, and the check of
        // the drawing order would prove nothing.
        ASSERT_TRUE(low.x < high.x && low.y < high.y) << below->image();
        EXPECT_EQ(spriteAt({(low.x + high.x) / 2, (low.y + high.y) / 2})->image(), banner->image()) << below->image();
    }
}

TEST_F(Placement, TheOpponentsReloadLeavesItsHandOneCardShort) {
    ChargeType = MAGICIAN;
    start();
    playSet(TYING);
    place(CARD_GAD);
    place(CARD_GAD);
    nextTens = {1};
    place(CARD_GAD);
    EXPECT_EQ(timesPlayed(SOUND_RELOAD), 0) << "never on a set's last position";

    await(GAME_STATE_PLAY);
    // The same roll as before, now on the first position of a set, where the reload is allowed.
    nextTens = {1};
    nextCards.assign(4, CARD_MAG);
    place(CARD_GAD);
    EXPECT_EQ(findAll("4ingame/b_back.png").size(), 3);
    place(CARD_GAD); // lost: input is off while the cards turn
    run(1);
    // Four cards were dealt and one of them was played at once, which leaves three.
    EXPECT_EQ(findOn(SIDE_ENEMY, "4ingame/b_magic.png").size(), 3);
    EXPECT_TRUE(shows("4ingame/card_magic.png"));
    // One card from each side, so the guard tapped while the cards turned was not kept for later.
    EXPECT_EQ(cardsPlayed(), 2);

    place(CARD_GAD);
    place(CARD_GAD);
    // With the first card of this set that makes three positions; a lost tap that had counted
    // would have ended the set one card sooner.
    EXPECT_EQ(state(), GAME_STATE_EXCHANGE);
}

TEST_F(Placement, NobodyUsesASkillUnderAntiMagic) {
    nextTens.assign(20, 2);
    ChargePlayer = ChargeType = ARCHER;
    start();
    playSet(TYING);
    await(GAME_STATE_PLAY);
    press({84, 500});
    EXPECT_FALSE(shows("4ingame/p_skillbox.png"));
    release({84, 500});
    playSet(TYING);

    EXPECT_THAT(findAll("2chselect/skill7.png"), IsEmpty());
    EXPECT_EQ(timesPlayed(SOUND_SKILL), 0);
}

TEST_F(Placement, TheTutorialPointsAtAGuardAndLaterAtTheSkill) {
    setCampaign(0, 1);
    EnemyLevel = EVEN_LEVEL;
    data.setTuto(TUTO_START);
    start();
    await(GAME_STATE_TUTORIAL_CARD);
    // Neither another card nor the back key gets past the prompt; the saved step stays where it
    // was until the finger's own card is tapped.
    tapCard(CARD_MAG);
    back();
    EXPECT_EQ(data.getTuto(), TUTO_PLACE_CARD);
    tap("5etc/touch1.png");
    EXPECT_EQ(data.getTuto(), TUTO_AWAIT_SKILL);
    EXPECT_FALSE(showsFinger());

    // The prompted guard was the first position, so these two complete the set.
    place(CARD_GAD);
    place(CARD_MAG);
    playSet({{CARD_MAG, CARD_MAG, CARD_MAG}, CARD_MAG});
    place(CARD_MAG);
    tapCard(CARD_MAG);
    EXPECT_TRUE(showsFinger());

    // Too early: the card that opened the prompt is still on its way.
    tap(skillPoint(SIDE_PLAYER, SKILL_SHIELD));
    run(0.5F);
    tapCard(CARD_MAG);
    run(0.5F);
    EXPECT_EQ(data.getTuto(), TUTO_USE_SKILL);
    // Two positions are filled on both sides, 2 * 2 = 4, so the card tapped under the prompt was
    // refused.
    EXPECT_EQ(cardsPlayed(), 4);

    tap(skillPoint(SIDE_PLAYER, SKILL_SHIELD));
    // The skill fills the third position, and the exchange follows without another card.
    await(GAME_STATE_EXCHANGE);
    EXPECT_EQ(data.getTuto(), TUTO_VISIT_HEROES);
    EXPECT_TRUE(shows("4ingame/card_skill.png"));
    EXPECT_FALSE(showsFinger());
}

TEST_F(Placement, ASkillPromptOnTheLastPositionWaitsForTheNextSet) {
    ChargePlayer = ARCHER;
    data.setTuto(TUTO_AWAIT_SKILL);
    start();
    playSet(TYING);
    // The set's last card leads straight to the exchange; the prompt comes up only when the next
    // set can be played.
    EXPECT_EQ(state(), GAME_STATE_EXCHANGE);

    await(GAME_STATE_TUTORIAL_SKILL);
    tap(skillPoint(SIDE_PLAYER, SKILL_SURPRISE));
    EXPECT_EQ(data.getTuto(), TUTO_VISIT_HEROES);
    playSet(TYING);
    EXPECT_TRUE(runUntil([&] { return showsText("Surprise\nAttack!"); }));
}

TEST_F(Placement, APromptLeftUnansweredInAnEarlierBattleMovesOnWithoutAFinger) {
    ChargePlayer = ARCHER;
    data.setTuto(TUTO_PLACE_CARD);
    start();
    place(CARD_GAD);
    EXPECT_EQ(data.getTuto(), TUTO_AWAIT_SKILL);

    // Puts the saved step where an abandoned prompt would leave it. The duel stays in ordinary
    // play, and using the skill must still move the step on.
    data.setTuto(TUTO_USE_SKILL);
    place(CARD_GAD);
    place(CARD_GAD);
    await(GAME_STATE_PLAY);
    tap(skillPoint(SIDE_PLAYER, SKILL_SURPRISE));
    EXPECT_EQ(data.getTuto(), TUTO_VISIT_HEROES);
}

} // namespace
} // namespace velmora
