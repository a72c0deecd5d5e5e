/*
 * Tests the lessons on the hero screen, from the free second skill through the first level-up to
 * the first ally. The saved step decides whether a hand appears and whether the screen can be
 * left, so the tests set a step, open the screen and follow the hand. The last test plays through
 * the whole tutorial from an empty save, with a bot for the battles.
 */
#include "engine/store/Store.h"
#include "tests/hero/HeroFixture.h"
#include "tests/support/BattleBot.h"

#include <set>

namespace {

using namespace velmora;

class HeroTutorial : public HeroFixture {
protected:
    // The hand is animated, so any of its four frames may be the one on show; null means there is
    // no hand.
    engine::Ref<engine::Sprite> hand() {
        for (const char* frame : {"5etc/touch1.png", "5etc/touch2.png", "5etc/touch3.png", "5etc/touch4.png"}) {
            if (auto shown = find(frame))
                return shown;
        }
        return nullptr;
    }

    // If there is no hand, the ASSERT ends this helper before the null reference is used, but not
    // the calling test.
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

    // Leaves the screen to prove it, so the heroes must be opened again before anything else is
    // tried there.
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
        // The arrow is dead during the lesson, so the gift goes to hero 0.
        tap(NEXT);
        EXPECT_TRUE(showsHero(0) && showsText("FREE"));

        followHand();
        // Even a hero who has a second skill gets a different one, and with no vesk spent.
        EXPECT_NE(data->getSecondSkill(0), owned);
        EXPECT_EQ(data->getVesk(), 0);
        // The gift is given once; the next change has its usual price.
        EXPECT_TRUE(showsText("@10"));
        expectFreeAt(TUTO_LEVEL_UP);
    }
}

TEST_F(HeroTutorial, LevelUpIsAskedForOnlyWhenItCanBePaid) {
    data->setTuto(TUTO_LEVEL_UP);
    data->setPlayerLV(2);
    // Level 2 costs 400 to raise, so with 399 the lesson waits: the player may leave, though the
    // arrows stay dead.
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
    // Chapters 1 and 2 are not cleared, so heroes 1 and 2 are locked and the first ally is hero 3.
    data->setChapter(3, CHAPTER_CLEARED);
    openHeroes();
    // Opening the screen already moves the step on, before the hand is followed.
    EXPECT_EQ(data->getTuto(), TUTO_BROWSE_HEROES);
    expectHeld();
    for (int hero = 1; hero <= 3; ++hero)
        followHand();
    EXPECT_TRUE(showsHero(3));
    expectFreeAt(TUTO_DONE);
}

TEST_F(HeroTutorial, AllyIsNotPointedOutAtAnyOtherTime) {
    data->setTuto(TUTO_AWAIT_ALLY);
    // Chapters stay cleared from round to round. First there is no ally, then one but also an
    // ending, and at last two allies without an ending; none of these starts the lesson.
    for (const auto& [cleared, endings] : {std::pair{0, 0}, {1, 1}, {2, 0}}) {
        data->setChapter(cleared, CHAPTER_CLEARED);
        data->setEndingCount(endings);
        openHeroes();
        expectFreeAt(TUTO_AWAIT_ALLY);
    }
}

TEST_F(HeroTutorial, ALessonLeftHalfwayEndsAtTheNextVisit) {
    // The saved step says that the hand was already leading the player when the visit ended; it is
    // not shown a second time.
    data->setTuto(TUTO_BROWSE_HEROES);
    openHeroes();
    expectFreeAt(TUTO_DONE);
}

/// A newcomer who follows every hand, and otherwise takes the plainest way on.
class WholeTutorial : public HeroTutorial {
protected:
    // One move at a time: battles belong to the bot, and elsewhere the hand goes before any other
    // button.
    void act() {
        if (screen() == ScreenId::Battle) {
            m_bot.act();
            return;
        }
        if (hand())
            followHand();
        else
            goOn();
        run(0.5F);
    }

private:
    void goOn() {
        const bool hasAlly = data->getChapter(1) == CHAPTER_CLEARED;
        // The order matters, as the first button on show is taken. SELECT comes last, so the ways
        // on are tried before it.
        for (const char* button : {"1main/b_campaign.png", "3stgselect/b_play.png",
                                   hasAlly ? "3stgselect/chapter2.png" : "3stgselect/chapter1.png",
                                   "2chselect/b_next.png", "5etc/b_retry.png", SELECT}) {
            if (shows(button)) {
                tap(button);
                return;
            }
        }
        // With no known button on show, taps an empty spot to move on whatever waits for a touch.
        tap(engine::Vec2{640, 700});
    }

    testing_support::BattleBot m_bot{*this};
};

TEST_F(WholeTutorial, RunsFromTheFirstLaunchToTheFirstAlly) {
    // Empties the store, which takes back the finished tutorial that the fixture had set.
    engine::store().replaceAll({});
    launch();
    std::set<int> stepsSeen{data->getTuto()};
    // An hour on the game's clock ends the loop if the player gets stuck, and the checks below
    // then fail.
    for (const double deadline = clock + 3600; data->getTuto() != TUTO_DONE && clock < deadline;) {
        act();
        stepsSeen.insert(data->getTuto());
    }
    // A set is sorted, so this proves that no step was skipped, not the order they came in.
    EXPECT_THAT(stepsSeen, testing::ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9));
    EXPECT_TRUE(showsHero(1));
    EXPECT_EQ(data->getPlayerLV(), 2);
    EXPECT_NE(data->getSecondSkill(0), SKILL_NONE);
    EXPECT_THAT(warnings, testing::IsEmpty());
    expectFreeAt(TUTO_DONE);
}

} // namespace
