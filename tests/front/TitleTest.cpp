/*
 * Tests the hub: what a first visit resets, which modes are open, the charge cooldown, popups and
 * the back key, options, and the restart after a cloud load. Progress is written to the save
 * before the hub opens, because the hub is built from it, and the tests then tap buttons by image
 * name. A button's state is part of that name, as in b_charge, b_charge_lock and b_charge_count,
 * so finding an image also tells the state.
 */
#include "services/SoundManager.h"
#include "state/CloudKeyManager.h"
#include "state/HandOver.h"
#include "tests/front/FrontFixture.h"

namespace {

using namespace velmora;
using testing::ElementsAre;

constexpr int HOUR = 3600;

class Title : public FrontFixture {
protected:
    // Counts the recorded host calls by their method name, whatever their arguments.
    long hostCallsOf(const std::string& method) {
        return std::ranges::count(hostCalls, method, &engine::HostCall::method);
    }
};

TEST_F(Title, OnlyTheFirstVisitStartsANewGame) {
    // Gold put in before the first visit must be wiped by the new game; the same sum put in
    // afterwards must survive the second visit.
    data->setGold(777);
    open(ScreenId::Title);
    EXPECT_EQ(data->getUnlockStage(), 1);
    EXPECT_FALSE(showsText("777"));

    data->setGold(777);
    open(ScreenId::Title);
    EXPECT_TRUE(showsText("777"));
}

TEST_F(Title, AFirstVisitCutShortIsStillTheFirst) {
    // What the hub would store by the way.
    engine::store().setBool("isMoreReward", true);
    // With these values already stored, the writes left to interrupt are those of the new game,
    // which ends with UnlockStage.
    data->setChargeMAX(1);
    expectAllOrNothing("UnlockStage", [this] { open(ScreenId::Title); });
}

TEST_F(Title, ModesOpenWithProgress) {
    struct Case {
        int chapters, endings, chargeTarget;
        bool survival, charge;
    };
    // Survival opens with three cleared chapters or one ending, charge with five or one ending. A
    // charge target of 1000 locks charge again even after an ending, while 999 does not.
    const Case cases[] = {{2, 0, 1, false, false}, {3, 0, 1, true, false},  {4, 0, 1, true, false},
                          {5, 0, 1, true, true},   {0, 1, 999, true, true}, {0, 1, 1000, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        // Writes all chapters anew, because the save carries over from one case to the next.
        for (int chapter = 1; chapter <= CHAPTER_COUNT; ++chapter)
            data->setChapter(chapter, chapter <= c.chapters ? CHAPTER_CLEARED : CHAPTER_NONE);
        data->setEndingCount(c.endings);
        data->setChargeMAX(c.chargeTarget);
        openHub();
        EXPECT_EQ(shows("1main/b_survivor_lock.png"), !c.survival);
        EXPECT_EQ(shows("1main/b_charge_lock.png"), !c.charge);
    }
}

TEST_F(Title, EachModeButtonStoresItsModeAndLeadsOn) {
    // One ending unlocks survival and charge, which would otherwise show their lock images in
    // place of the buttons tapped here.
    data->setEndingCount(1);
    for (const auto& [button, mode, next] : {std::tuple{"1main/b_campaign.png", BATTLE_CAMPAIGN, ScreenId::Chapter},
                                             {"1main/b_survivor.png", BATTLE_SURVIVAL, ScreenId::Select},
                                             {"1main/b_charge.png", BATTLE_CHARGE, ScreenId::Select}}) {
        openHub();
        // Opening the hub may leave sounds behind; after this the single click must come from the
        // mode button.
        effects.clear();
        tap(button);
        step();
        EXPECT_EQ(screen(), next);
        EXPECT_EQ(data->getBattleType(), mode);
        EXPECT_THAT(effects, ElementsAre(SOUND_BUTTON));
    }
}

TEST_F(Title, ChargeCountsDownAndComesBack) {
    data->setEndingCount(1);
    openHub();
    // The five hours run from the press, not from the return to the hub.
    const double pressedAt = clock;
    tap("1main/b_charge.png");
    step();
    // Stands for a run in progress, so that the zero below shows the hub cleared it.
    ChargeMode = 3;

    // 5 hours less 10.5 seconds leaves 04:59:49.5, which is shown rounded up as 04:59:50.
    clock = pressedAt + 10.5;
    back();
    step();
    ASSERT_EQ(screen(), ScreenId::Title);
    EXPECT_EQ(ChargeMode, 0) << "coming back ends the run";
    EXPECT_THAT(ChargeState, testing::Each(CHARGE_LOCKED));
    EXPECT_TRUE(showsText("04:59:50"));
    // Tapping the running countdown neither starts a run nor resets the time.
    tap("1main/b_charge_count.png");
    run(1);
    EXPECT_TRUE(showsText("04:59:49"));

    // After one more second half a second is left, still shown as 00:00:01. The next second passes
    // the end, and the button returns instead of a row of zeros.
    clock = pressedAt + 5 * HOUR - 1.5;
    run(1);
    EXPECT_TRUE(showsText("00:00:01"));
    run(1);
    EXPECT_FALSE(showsText("00:00:00"));
    tap("1main/b_charge.png");
    step();
    EXPECT_EQ(screen(), ScreenId::Select);
}

TEST_F(Title, ADamagedCooldownLastsFiveHoursAtMost) {
    data->setEndingCount(1);
    // A stored time far beyond the clock would otherwise lock the mode for good; the hub cuts the
    // wait down to five hours.
    engine::store().setString("ChargeTime", "9223372036854775807");
    const double builtAt = clock;
    openHub();
    EXPECT_TRUE(showsText("05:00:00"));

    // The shortened wait counts down from when the hub was built, so five hours later the mode
    // opens.
    clock = builtAt + 5 * HOUR;
    run(1);
    tap("1main/b_charge.png");
    step();
    EXPECT_EQ(screen(), ScreenId::Select);
}

TEST_F(Title, BackKeyClosesOneThingAtATimeAndThenAsksToExit) {
    openHub();
    // For these five, one press of the back key closes what the button opened and does not yet ask
    // about leaving.
    for (const auto& [button, shown] : {std::pair{"1main/b_option.png", "5etc/popup_option.png"},
                                        {"1main/b_goldplus.png", "5etc/b_goldshop_on.png"},
                                        {"1main/b_veskplus.png", "5etc/b_veskshop_on.png"},
                                        {"1main/b_moregame.png", "webview/button_x.png"},
                                        {"1main/b_quest.png", "5etc/dquest_box.png"}}) {
        tap(button);
        EXPECT_TRUE(shows(shown)) << button;
        back();
        EXPECT_FALSE(shows(shown) || shows("1main/text_exit.png")) << button;
    }

    tap("1main/b_quest.png");
    // Opens a small popup over the quest list, so the back key has two layers to close, the upper
    // one first.
    tap("5etc/b_skip.png");
    back();
    EXPECT_FALSE(shows("5etc/popup_mini.png"));
    EXPECT_TRUE(shows("5etc/popup_big.png"));
    back();

    effects.clear();
    back();
    EXPECT_TRUE(shows("1main/text_exit.png"));
    // The first sound belongs to the back key, the second to the question that opens.
    EXPECT_THAT(effects, ElementsAre(SOUND_BUTTON_BACK, SOUND_BUTTON));
    tap("5etc/b_no.png");
    EXPECT_FALSE(shows("1main/text_exit.png"));
    EXPECT_FALSE(runner().quitting());

    back();
    tap("5etc/b_yes.png");
    EXPECT_TRUE(runner().quitting());
    EXPECT_TRUE(shows("1main/title.png")) << "the hub is taken down once, by the runner";
}

TEST_F(Title, APopupBlocksEveryButtonButAchievementsAndRanking) {
    data->setEndingCount(1);
    openHub();
    // With nothing else open, the back key brings up the exit question, which is the popup that
    // blocks the buttons.
    back();
    for (const std::string button :
         {"b_charge", "b_campaign", "b_survivor", "b_option", "b_moregame", "b_quest", "b_goldplus", "b_veskplus"}) {
        effects.clear();
        // Taps a point just inside the button's corner, so the touch lands on its place on the
        // screen whatever lies over it.
        tap(find("1main/" + button + ".png")->screenBounds().origin + engine::Vec2{4, 4});
        step();
        ASSERT_EQ(screen(), ScreenId::Title) << button;
        EXPECT_THAT(effects, testing::IsEmpty()) << button;
        // A missing close button shows that no second popup opened over the question.
        EXPECT_FALSE(shows("5etc/b_x.png") || shows("webview/button_x.png")) << button;
    }
    tap("1main/and_achievement.png");
    tap("1main/and_ranking.png");
    EXPECT_EQ(hostCallsOf("showAchievements"), 1);
    EXPECT_EQ(hostCallsOf("openLeaderboardUI"), 1);
}

TEST_F(Title, OptionsSwitchMusicAndEffects) {
    DataManager::setBGM(AUDIO_OFF);
    openHub();
    tap("1main/b_option.png");
    effects.clear();

    // The image names the present state, so tapping "off" switches the music on.
    tap("5etc/b_sound_off.png");
    EXPECT_EQ(music, MUSIC_MENU);
    EXPECT_EQ(DataManager::getBGM(), AUDIO_ON);
    tap("5etc/b_sound_on.png");
    EXPECT_EQ(music, "");
    EXPECT_EQ(DataManager::getBGM(), AUDIO_OFF);

    tap("5etc/b_fx_on.png");
    tap("5etc/b_x.png");
    tap("1main/b_option.png");
    // Nothing has sounded since the list was cleared: not the two music switches, not the effects
    // switch going off, nor the two taps after it.
    EXPECT_THAT(effects, testing::IsEmpty());
    // Effects are on again before the click is played, so this tap is heard.
    tap("5etc/b_fx_off.png");
    EXPECT_THAT(effects, ElementsAre(SOUND_BUTTON));
}

TEST_F(Title, OptionsReplayTheOpeningAndAnEndingOnceSeen) {
    openHub();
    tap("1main/b_option.png");
    // Before an ending has been seen, the locked button leads nowhere.
    tap("5etc/b_ed_lock.png");
    step();
    EXPECT_EQ(screen(), ScreenId::Title);

    data->setEndingCount(1);
    for (const auto& [button, firstText] :
         {std::pair{"5etc/b_ed.png", "6opening/edtext1_1.png"}, {"5etc/b_op.png", "6opening/optext1.png"}}) {
        openHub();
        tap("1main/b_option.png");
        tap(button);
        // Long enough for the first text to come in, which tells the ending from the opening.
        run(2);
        EXPECT_TRUE(shows(firstText));
    }
}

TEST_F(Title, CloudLoadRestartsAtTheLogoEvenUnderTheStore) {
    openHub();
    tap("1main/b_option.png");
    tap("5etc/b_save.png");
    tap("5etc/b_load.png");
    // Saving and loading make one such host call each.
    EXPECT_EQ(hostCallsOf("CloudTest"), 2);
    tap("5etc/b_x.png");
    tap("1main/b_goldplus.png");

    // Changes the store as a loaded save would, behind the quest table already in memory.
    engine::store().setInt("questnum2", 89);
    CloudKeyManager::getInstance()->LoadEnd();
    // The open shop must not hold up the restart, and by the time the logo stands the quests have
    // been read again from the store.
    ASSERT_TRUE(runUntilScreen(ScreenId::Logo, 0.6F));
    EXPECT_EQ(quest_data[1].kind, 89);
    ASSERT_TRUE(runUntilScreen(ScreenId::Title));
    run(1);

    // The shop left open before the restart must not keep a new one from opening.
    tap("1main/b_goldplus.png");
    EXPECT_TRUE(shows("5etc/popup_shop.png"));
}

} // namespace
