/*
 * Tests what the hero screen sells: levels for gold, and upgrades and second skills for vesk. Each
 * purchase takes a price and changes the save, and the tests check both, along with the effects
 * and the locked button that follows. Later tests change the save under an open card or interrupt
 * the saving, since price and goods must come from the same state and be stored together.
 */
#include "services/SoundManager.h"
#include "tests/hero/HeroFixture.h"

namespace {

using namespace velmora;
using testing::ElementsAre;

using HeroPurchase = HeroFixture;

TEST_F(HeroPurchase, LevelUpsTakeTheRisingPriceUntilTheGoldRunsOut) {
    // A level costs 100 * (level + 2) gold, so 700 pays for 300 and then 400 and leaves nothing.
    data->setGold(700);
    openHeroes();
    tap(LEVEL_UP);
    EXPECT_THAT(effects, ElementsAre(SOUND_BUTTON, SOUND_LEVEL));
    // The plain 400 is the gold left; the one with the # sign is the next price.
    EXPECT_TRUE(showsText("400") && showsText("#400") && showsText("2"));

    tap(LEVEL_UP);
    run(1);
    // Out of gold, the button has its locked image, and tapping it must change nothing.
    tap("2chselect/b_lvup_lock.png");
    EXPECT_EQ(data->getGold(), 0);
    EXPECT_EQ(data->getPlayerLV(), 3);
    tap(NEXT);
    // Level and price belong to all heroes together, so the next hero shows the same.
    EXPECT_TRUE(showsText("#500") && showsText("3"));
}

TEST_F(HeroPurchase, LevelUpGlowsThenCheersAndRevealsAnAllyOnlyFromTheFirstLevel) {
    data->setEndingCount(1);
    data->setGold(9999);
    // The figure turns black for the reveal if an ally leaves level 1. Hero 0 is no ally, and at
    // level 2 the reveal is over, so both stay white.
    for (const auto& [hero, level, tint] :
         {std::tuple{2, 1, engine::Black}, {0, 1, engine::White}, {2, 2, engine::White}}) {
        data->setPlayer(hero);
        data->setPlayerLV(level);
        openHeroes();
        tap(LEVEL_UP);
        const std::string stem = "character/char" + std::to_string(hero);
        // Keeps hold of the sprite itself, because the winning pose later replaces the image it
        // would be found by.
        const auto figure = find(stem + "_idle_0.png");
        // The glow is still running at 1.1 seconds; by 1.3 the figure has its colours back and
        // cheers, and a second later the effects are gone.
        run(1.1F);
        EXPECT_EQ(figure->color, tint);
        EXPECT_FALSE(shows("fx/whitebg.png"));

        run(0.2F);
        EXPECT_EQ(figure->color, engine::White);
        EXPECT_TRUE(shows("fx/whitebg.png") && shows("fx/lvup_fx2.png") && shows(stem + "_win_1.png"));
        run(1);
        EXPECT_FALSE(shows("fx/whitebg.png") || shows("fx/lvup_fx2.png") || shows("fx/lvup_fx1_4.png"));
        EXPECT_TRUE(shows(stem + "_idle_0.png"));
    }
}

TEST_F(HeroPurchase, OwnSkillRisesToFiveAndStops) {
    // The four upgrades cost 3 * (level + 1) squared, that is 12 + 27 + 48 + 75 = 162, so exactly
    // 500 must remain.
    data->setVesk(162 + 500);
    openHeroes();
    int level = 1;
    for (const char* price : {"@12", "@27", "@48", "@75"}) {
        EXPECT_TRUE(showsText(price));
        tap(UPGRADE);
        // The level is raised inside the lookup, so the badges run from skill_lv2 to skill_lv5.
        const auto badge = find("2chselect/skill_lv" + std::to_string(++level) + ".png");
        const auto sparkle = find("2chselect/fx_skill_up1.png");
        ASSERT_TRUE(badge && sparkle);
        EXPECT_EQ(sparkle->screenBounds().centre(), badge->screenBounds().centre());
    }
    EXPECT_TRUE(showsText("MAX") && showsText("Cooldown 4") && showsText("500"));
    run(1);
    // There is vesk left for more, so it is the top level that stops the sale, not the balance.
    tap("2chselect/b_skillup_lock.png");
    EXPECT_EQ(data->getSkill(0, SLOT_OWN_LEVEL), 5);
    EXPECT_EQ(data->getVesk(), 500);
}

TEST_F(HeroPurchase, SecondSkillCostsTenAndIsNeverOneTheHeroHas) {
    data->setEndingCount(1);
    data->setPlayer(1);
    data->setSkill(1, SLOT_OWN_LEVEL, 3);
    // Two purchases at 10 leave 9, one short of a third.
    data->setVesk(29);
    openHeroes();

    // The first draw is the hero's own skill and is passed over, so the second one counts.
    nextRandoms = {SKILL_SURPRISE, SKILL_HEAL};
    tap(BUY);
    EXPECT_EQ(data->getSecondSkill(1), SKILL_HEAL);
    EXPECT_TRUE(showsText("Restore 30% HP")) << "at level 1, whatever the own skill's";

    // Passes over the second skill in hand, then the own skill, and settles on the third draw.
    nextRandoms = {SKILL_HEAL, SKILL_SURPRISE, SKILL_COUNTER};
    tap(CHANGE);
    EXPECT_TRUE(shows("2chselect/skill8.png"));
    run(1);
    tap("2chselect/b_change_lock.png");
    EXPECT_EQ(data->getSecondSkill(1), SKILL_COUNTER);
    EXPECT_EQ(data->getSecondSkill(0), SKILL_NONE);
    EXPECT_EQ(data->getVesk(), 9);
}

TEST_F(HeroPurchase, AButtonThatHasNotCaughtUpWithTheBalanceSellsNothing) {
    data->setGold(300);
    data->setVesk(12);
    openHeroes();
    // The card is not redrawn, so its buttons still stand for the old balance; the sale itself has
    // to check the money again.
    data->setGold(299);
    data->setVesk(9);
    for (const char* button : {LEVEL_UP, UPGRADE, BUY})
        tap(button);
    EXPECT_EQ(data->getGold(), 299);
    EXPECT_EQ(data->getVesk(), 9);
}

TEST_F(HeroPurchase, PaysThePriceOfWhatTheSaveHoldsWhenItPays) {
    // The save changes under a card that is already shown, as a restored backup would change it.
    using Ints = std::map<std::string, int>;
    struct Case {
        const char* button;
        // The values the card is built from, those that replace them while it is open, and those
        // expected after the tap.
        Ints shown, meanwhile, paid;
        std::deque<int> draws;
    };
    // The level-up shown at 300 gold must cost 1200, the price at level 10, and lead to level 11.
    // The upgrade likewise costs 75 at level 4, not 12. The change must pass over the counter
    // skill now held and may draw the heal skill that the card still shows.
    const std::vector<Case> cases{
        {LEVEL_UP, {{"GLV", 1}, {"Gold", 1200}}, {{"GLV", 10}}, {{"GLV", 11}, {"Gold", 0}}, {}},
        {UPGRADE, {{"SKILL1_0", 1}, {"Vesk", 75}}, {{"SKILL1_0", 4}}, {{"SKILL1_0", 5}, {"Vesk", 0}}, {}},
        {CHANGE,
         {{"SKILL2_0", SKILL_HEAL}, {"Vesk", 10}},
         {{"SKILL2_0", SKILL_COUNTER}},
         {{"SKILL2_0", SKILL_HEAL}, {"Vesk", 0}},
         {SKILL_COUNTER, SKILL_HEAL}},
    };
    for (const Case& purchase : cases) {
        SCOPED_TRACE(purchase.button);
        const auto save = [](const Ints& values) {
            for (const auto& [key, value] : values)
                engine::store().setInt(key, value);
        };
        save(purchase.shown);
        openHeroes();
        // Must come after the card is opened, or the card would already show the new values.
        save(purchase.meanwhile);
        nextRandoms = purchase.draws;
        tap(purchase.button);
        for (const auto& [key, value] : purchase.paid)
            EXPECT_EQ(engine::store().getInt(key), value) << key;
    }
}

struct Purchase {
    const char* button;
    // The step the tutorial stands at when the button is tapped. If the purchase is part of a
    // lesson, it also has to store the next step.
    TutorialStep step;
    const char* lastKey;
};

class HeroPurchaseCutShort : public HeroFixture, public testing::WithParamInterface<Purchase> {};

TEST_P(HeroPurchaseCutShort, SavesNeitherThePriceNorTheGoods) {
    // Just enough for a first level and for a first upgrade.
    data->setGold(300);
    data->setVesk(12);
    data->setTuto(GetParam().step);
    openHeroes();
    expectAllOrNothing(GetParam().lastKey, [this] { tap(GetParam().button); });
}

// In the two lessons the last key is "Tuto", so the progress of the tutorial must be saved
// together with the goods.
INSTANTIATE_TEST_SUITE_P(Each, HeroPurchaseCutShort,
                         testing::Values(Purchase{"2chselect/b_lvup.png", TUTO_DONE, "GLV"},
                                         Purchase{"2chselect/b_lvup.png", TUTO_LEVEL_UP, "Tuto"},
                                         Purchase{"2chselect/b_skillup.png", TUTO_DONE, "SKILL1_0"},
                                         Purchase{"2chselect/b_skillbuy.png", TUTO_DONE, "SKILL2_0"},
                                         Purchase{"2chselect/b_skillbuy.png", TUTO_BUY_SKILL, "Tuto"}));

} // namespace
