/*
 * Tests the hero card on the select screen: the figures and texts it shows, moving between heroes,
 * locked heroes, and what is handed on when the player selects one or goes back. The save decides
 * what the card offers, so the tests set gold, vesk, chapters and battle type before opening it.
 * After a tap they read the next screen, the save and the shared hand-over variables that the
 * battle starts from.
 */
#include "rules/LabelData.h"
#include "services/SoundManager.h"
#include "state/HandOver.h"
#include "state/Player.h"
#include "tests/hero/HeroFixture.h"
#include "ui/Widgets.h"

namespace {

using namespace velmora;
using testing::ElementsAre;

class HeroCard : public HeroFixture {
protected:
    /// The text that stands at this point of the card.
    std::string textAt(engine::Vec2 point) {
        // Compares positions exactly and returns an empty string if no label stands there, so a
        // moved label fails like a wrong text.
        for (const auto& label : labels()) {
            if (label->position == point)
                return label->text();
        }
        return {};
    }
};

TEST_F(HeroCard, ShowsTheStatsAtTheSharedLevel) {
    openHeroes();
    EXPECT_EQ(textAt({234, 212}), "312");
    // The trailing blank is part of the label's text and has to match too.
    EXPECT_EQ(textAt({242, 184}), "10 ");
    EXPECT_EQ(textAt({234, 122}), "39 ");
    EXPECT_EQ(textAt({234, 86}), "21 ");
    EXPECT_EQ(textAt({234, 50}), "50 ");
    EXPECT_EQ(textAt({62, 238}), "1");
}

TEST_F(HeroCard, TheTabInTheJapaneseCounterTextTakesNoRoom) {
    language = "ja";
    std::string text = skillExplanation(SKILL_COUNTER, 1, 0);
    // Measured before the tab is erased, since the next line changes the text in place; both sizes
    // must then agree.
    const engine::Size shown = textLabel(14, text)->size();
    ASSERT_EQ(std::erase(text, '\t'), 1U);
    EXPECT_EQ(shown, textLabel(14, text)->size());
}

TEST_F(HeroCard, ArrowsGoRoundBothWays) {
    openHeroes();
    // Stepping back from hero 0 wraps round to hero 9. The loop then goes through heroes 0 to 9
    // and ends where it began.
    tap(PREVIOUS);
    EXPECT_TRUE(showsHero(9));
    for (int hero = 0; hero < HERO_COUNT; ++hero) {
        tap(NEXT);
        EXPECT_TRUE(showsHero(hero));
    }
    // One click for the step back and one for each step forward.
    EXPECT_EQ(effects, std::vector<std::string>(HERO_COUNT + 1, SOUND_BUTTON));
    EXPECT_THAT(warnings, testing::IsEmpty());
}

TEST_F(HeroCard, ALockedHeroCanBeNeitherChosenNorImproved) {
    // Money enough for all purchases, so a missing button can only be due to the lock.
    data->setGold(9999);
    data->setVesk(999);
    // Chapter 1 is merely being played and chapter 2 is cleared, so hero 1 is locked while hero 2,
    // one step on, is not.
    data->setChapter(1, CHAPTER_PLAYING);
    data->setChapter(2, CHAPTER_CLEARED);
    openHeroes();

    tap(NEXT);
    run(1);
    EXPECT_TRUE(shows("2chselect/ch_lock.png"));
    EXPECT_TRUE(showsText("Unlock after clearing Archer chapter"));
    for (const char* button : {SELECT, LEVEL_UP, UPGRADE, BUY})
        EXPECT_FALSE(shows(button)) << button;

    tap(NEXT);
    EXPECT_FALSE(shows("2chselect/ch_lock.png") || showsText("Unlock after clearing Archer chapter"));
    for (const char* button : {SELECT, LEVEL_UP, UPGRADE, BUY})
        EXPECT_TRUE(shows(button)) << button;
}

TEST_F(HeroCard, SelectKeepsTheHeroAndBackDoesNot) {
    struct Case {
        BattleType mode;
        const char* button;
        ScreenId next;
        int hero;
    };
    // The arrow has already moved the card from hero 0 to hero 9 when the button is tapped, so a
    // saved 0 means the choice was dropped. Survival and charge go straight to battle, while the
    // campaign returns to the stages either way.
    const Case cases[] = {
        {BATTLE_CAMPAIGN, BACK, ScreenId::Stage, 0}, {BATTLE_CAMPAIGN, SELECT, ScreenId::Stage, 9},
        {BATTLE_SURVIVAL, BACK, ScreenId::Title, 0}, {BATTLE_SURVIVAL, SELECT, ScreenId::Battle, 9},
        {BATTLE_CHARGE, BACK, ScreenId::Title, 0},   {BATTLE_CHARGE, SELECT, ScreenId::Battle, 9},
    };
    // After an ending hero 9 is unlocked and can be selected.
    data->setEndingCount(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        data->setBattleType(c.mode);
        data->setPlayer(0);
        openHeroes();
        tap(PREVIOUS);
        tap(c.button);
        step();
        EXPECT_EQ(screen(), c.next);
        EXPECT_EQ(data->getPlayerType(), c.hero);
    }
}

TEST_F(HeroCard, AChargeRunStartsWithTheChosenHeroAtFullHealthAndEveryAllyReady) {
    data->setBattleType(BATTLE_CHARGE);
    data->setPlayerLV(7);
    data->setChapter(1, CHAPTER_CLEARED);
    data->setChapter(9, CHAPTER_CLEARED);
    openHeroes();
    tap(NEXT);
    // Fixes the draw for the battle map; 99 leads to map 5 below.
    nextRandoms = {99};
    tap(SELECT);

    // Hero 0 is ready from the start, heroes 1 and 9 through their cleared chapters.
    EXPECT_THAT(ChargeState, ElementsAre(1, 1, 0, 0, 0, 0, 0, 0, 0, 1));
    EXPECT_EQ(ChargePlayer, 1);
    // Full health is that of hero 1 at the shared level 7, worked out by a fresh Player.
    EXPECT_EQ(SurHP, Player(1, 7).m_MaxHP);
    EXPECT_EQ(BattleMapType, 5);
}

TEST_F(HeroCard, ButtonsFollowWhatTheStoreSellsAndTheBackKeyClosesItFirst) {
    // Exactly the price of the first skill upgrade, with too little gold for a level.
    data->setVesk(12);
    openHeroes();
    EXPECT_TRUE(shows(UPGRADE));
    EXPECT_FALSE(shows(LEVEL_UP));

    tap("1main/b_goldplus.png");
    const auto packs = findAll("5etc/b_buy.png");
    ASSERT_FALSE(packs.empty());
    // Buys the last pack listed. It is paid in vesk, so the upgrade goes out of reach as the level
    // comes into it.
    tap(packs.back()->screenBounds().centre());
    // Closes the store; the hero screen must still stand, and the second press below leaves it.
    back();
    run(0.5F);
    ASSERT_EQ(screen(), ScreenId::Select);
    EXPECT_TRUE(showsText(std::to_string(data->getGold())));
    EXPECT_TRUE(shows(LEVEL_UP));
    EXPECT_FALSE(shows(UPGRADE));

    back();
    step();
    EXPECT_EQ(screen(), ScreenId::Stage);
}

} // namespace
