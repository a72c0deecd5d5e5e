#include "tests/hero/HeroFixture.h"

namespace {

using namespace velmora;

class HeroTutorial : public HeroFixture {
protected:
    engine::Ref<engine::Sprite> hand() {
        for (const char* frame : {"5etc/touch1.png", "5etc/touch2.png", "5etc/touch3.png", "5etc/touch4.png"}) {
            if (const auto shown = find(frame))
                return shown;
        }
        return nullptr;
    }

    void followHand() {
        ASSERT_TRUE(hand());
        tap(hand()->screenBounds().centre());
    }

    /// Tries every way off the screen.
    void expectHeld() {
        for (const char* button : {BACK, SELECT, "1main/b_goldplus.png", "1main/b_veskplus.png"})
            tap(button);
        back();
        run(1);
        EXPECT_EQ(screen(), ScreenId::Select);
        EXPECT_FALSE(shows("5etc/popup_shop.png"));
    }

    void expectFreeAt(TutorialStep expected) {
        EXPECT_EQ(data->getTuto(), expected);
        EXPECT_FALSE(hand());
        tap(BACK);
        step();
        EXPECT_EQ(screen(), ScreenId::Stage);
    }
};

TEST_F(HeroTutorial, SecondSkillIsAGiftEvenToAHeroWhoHasOne) {
    for (const SkillId owned : {SKILL_NONE, SKILL_HEAL}) {
        data->setTuto(TUTO_BUY_SKILL);
        data->setSkill(0, SLOT_SECOND_SKILL, owned);
        openHeroes();
        expectHeld();
        tap(NEXT);
        EXPECT_TRUE(showsHero(0) && showsText("FREE"));

        followHand();
        EXPECT_NE(data->getSecondSkill(0), owned);
        EXPECT_EQ(data->getVesk(), 0);
        EXPECT_TRUE(showsText("@10"));
        expectFreeAt(TUTO_LEVEL_UP);
    }
}

TEST_F(HeroTutorial, LevelUpIsAskedForOnlyWhenItCanBePaid) {
    data->setTuto(TUTO_LEVEL_UP);
    data->setPlayerLV(2);
    data->setGold(399);
    openHeroes();
    tap(NEXT);
    EXPECT_TRUE(showsHero(0));
    expectFreeAt(TUTO_LEVEL_UP);

    data->setGold(400);
    openHeroes();
    expectHeld();
    followHand();
    tap(NEXT);
    EXPECT_TRUE(showsHero(1)) << "the arrows are back at once";
    expectFreeAt(TUTO_AWAIT_ALLY);
}

TEST_F(HeroTutorial, HandLeadsPastTheLockedHeroesToTheFirstAlly) {
    data->setTuto(TUTO_AWAIT_ALLY);
    data->setChapter(3, CHAPTER_CLEARED);
    openHeroes();
    EXPECT_EQ(data->getTuto(), TUTO_BROWSE_HEROES);
    expectHeld();
    for (int hero = 1; hero <= 3; ++hero)
        followHand();
    EXPECT_TRUE(showsHero(3));
    expectFreeAt(TUTO_DONE);
}

TEST_F(HeroTutorial, AllyIsNotPointedOutAtAnyOtherTime) {
    data->setTuto(TUTO_AWAIT_ALLY);
    for (const auto& [cleared, endings] : {std::pair{0, 0}, {1, 1}, {2, 0}}) {
        data->setChapter(cleared, CHAPTER_CLEARED);
        data->setEndingCount(endings);
        openHeroes();
        expectFreeAt(TUTO_AWAIT_ALLY);
    }
}

TEST_F(HeroTutorial, ALessonLeftHalfwayEndsAtTheNextVisit) {
    data->setTuto(TUTO_BROWSE_HEROES);
    openHeroes();
    expectFreeAt(TUTO_DONE);
}

} // namespace
