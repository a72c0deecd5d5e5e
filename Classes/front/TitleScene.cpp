/*
 * Builds the title hub and sends the player on to the modes. Most buttons go through inMain(),
 * which lets a tap pass just while m_PopState is POP_MAIN. The modes share enterMode(), which
 * notes the kind of battle before it changes the screen. While the charge mode cools down,
 * ChargeTimeTick() updates its button and label once a second. The two layers are made first,
 * because the later steps add to them.
 */
#include "front/TitleScene.h"

#include "engine/platform/System.h"
#include "engine/store/Store.h"
#include "services/GameSharing.h"
#include "services/SoundManager.h"
#include "state/CloudKeyManager.h"
#include "state/HandOver.h"
#include "state/Progress.h"
#include "ui/WebviewManager.h"
#include "ui/Widgets.h"

#include <fmt/core.h>

namespace velmora {

using namespace engine;

namespace {

constexpr const char* KEY_VISITED = "isFirst";
/// A charge target beyond this closes the mode.
constexpr int LAST_CHARGE_TARGET = 999;

constexpr Vec2 TITLE_FOOT{640, 312};
constexpr Vec2 NEWS_BADGE_FOOT{1136, 56};
/// From the corner of the charge button.
constexpr Vec2 COUNTDOWN_FOOT{160, 28};
constexpr float QUEST_BUTTON_HEIGHT = 128;

enum Depth : int { Z_BACKGROUND, Z_MAIN, Z_NEWS_BADGE, Z_POPUP };

constexpr Placement buttonAt(Vec2 at) {
    return art(at, anchor::BottomLeft);
}

// For example, 3725 seconds give 01:02:05.
std::string clockText(std::int64_t seconds) {
    return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

} // namespace

TitleScene::TitleScene() : MenuScreen(ScreenId::Title) {
    resetChargeRun();
    m_MainLayer = add(layer(), Z_MAIN);
    m_PopLayer = add(layer(), Z_POPUP);
    WebviewManager::get_instance()->createWebview(*this);
    WebviewManager::get_instance()->CheckReward(*this, NEWS_BADGE_FOOT, Z_NEWS_BADGE);
    // Comes before createBtn(), which asks the save which modes are open.
    startNewGameOnce();
    createBG();
    createBtn();
    GameSharing::initGameSharing();
}

void TitleScene::startNewGameOnce() {
    if (store().getBool(KEY_VISITED))
        return;
    // Puts the flag and the reset into one transaction, since neither makes sense in the save
    // without the other.
    const Store::Transaction newGame(store());
    store().setBool(KEY_VISITED, true);
    m_DataManager->DataReset();
}

void TitleScene::createBG() {
    addBackdrop(*this);
    add(sprite(arenaImage(randomInt(1, BATTLE_MAP_COUNT))), art(m_VisibleSize.centre(), anchor::Centre, Z_BACKGROUND));
    const auto dusk = add(sprite("1main/dusk.png"), art(m_VisibleSize.centre(), anchor::Centre, Z_BACKGROUND));
    // Stretches just the width to fill the screen: an image 320 wide on a screen of 1280 gets a
    // scale of 4.
    dusk->scale.x = m_VisibleSize.width / dusk->size().width;
    // The glow at height 1 adds its light beneath the title at height 2.
    m_MainLayer->add(loopingSprite("1main/titlefx"), art(TITLE_FOOT, anchor::Bottom, 1))->blend = Blend::Additive;
    m_MainLayer->add(sprite("1main/title.png"), art(TITLE_FOOT, anchor::Bottom, 2));
}

void TitleScene::createBtn() {
    const Ref<Menu> buttons = m_MainLayer->add(menu());
    createModeButtons(*buttons);
    buttons->add(pushButton("1main/b_option", inMain(&TitleScene::LoadOption)), buttonAt({224, 16}));
    buttons->add(pushButton("1main/and_achievement", LoadAchi), buttonAt({448, 16}));
    buttons->add(pushButton("1main/and_ranking", LoadRank), buttonAt({672, 16}));
    buttons->add(pushButton("1main/b_moregame", inMain(&TitleScene::LoadMore)), buttonAt({896, 16}));
    buttons->add(pushButton("1main/b_quest", inMain(&TitleScene::LoadQuest)),
                 buttonAt({0, m_VisibleSize.height - QUEST_BUTTON_HEIGHT}));
    createBalances(*m_MainLayer);
}

void TitleScene::createModeButtons(Menu& buttons) {
    m_ChargeBtn =
        buttons.add(lockableButton(localised("1main/b_charge"), inMain(&TitleScene::LoadCharge)), buttonAt({60, 160}));
    buttons.add(pushButton(localised("1main/b_campaign"), inMain(&TitleScene::LoadCam)), buttonAt({420, 160}));
    buttons.add(lockableButton(localised("1main/b_survivor"), inMain(&TitleScene::LoadSur)), buttonAt({900, 160}))
        ->setEnabled(isSurvivalUnlocked());

    // In an unlocked mode a target of 999 still leaves the button on; 1000 turns it off.
    m_ChargeBtn->setEnabled(isChargeUnlocked() && m_DataManager->getChargeMAX() <= LAST_CHARGE_TARGET);
    if (chargeCooldownLeft() > 0)
        createCountdown();
}

void TitleScene::createCountdown() {
    // Works on a copy of the images to change just the disabled one, which shows while the
    // cooldown keeps the button off.
    ButtonImages images = m_ChargeBtn->images();
    images.disabled = localised("1main/b_charge_count.png");
    m_ChargeBtn->setImages(images);
    // With the button at (60, 160) the label stands at (220, 188).
    m_ChargeLabel = m_MainLayer->add(numberLabel(), art(m_ChargeBtn->position + COUNTDOWN_FOOT, anchor::Bottom, 1));
    m_ChargeLabel->color = COLOR_GOLD;
    // The first tick fills the label at once; the timer alone would leave it without a time for
    // the first second.
    ChargeTimeTick();
    every(1, [this] { ChargeTimeTick(); });
}

// The check runs at the tap, not when the button is built, so the same function keeps working as
// popups open and close.
std::function<void()> TitleScene::inMain(Handler handler) {
    return [this, handler] {
        if (m_PopState == POP_MAIN)
            (this->*handler)();
    };
}

void TitleScene::UITick() {
    refreshBalances();
    // Goes by way of the logo screen, because that loads the quests again and checks the day
    // against the new save.
    if (CloudKeyManager::getInstance()->takeLoaded())
        goTo(ScreenId::Logo);
}

// Writes to m_ChargeLabel, so it must not run before createCountdown() has made it.
void TitleScene::ChargeTimeTick() {
    const std::int64_t left = chargeCooldownLeft();
    m_ChargeLabel->setText(clockText(left));
    m_ChargeLabel->visible = left > 0;
    m_ChargeBtn->setEnabled(left == 0);
}

void TitleScene::LoadCam() {
    enterMode(BATTLE_CAMPAIGN, ScreenId::Chapter);
}

void TitleScene::LoadSur() {
    enterMode(BATTLE_SURVIVAL, ScreenId::Select);
}

void TitleScene::LoadCharge() {
    m_DataManager->setChargeTime();
    enterMode(BATTLE_CHARGE, ScreenId::Select);
}

void TitleScene::enterMode(BattleType mode, ScreenId screen) {
    SoundManager::PlaySound(SOUND_BUTTON);
    m_DataManager->setBattleType(mode);
    goTo(screen);
}

void TitleScene::LoadAchi() {
    GameSharing::ShowAchievementsUI();
}

void TitleScene::LoadRank() {
    GameSharing::ShowLeaderboards(LEADERBOARD_CAMPAIGN);
}

void TitleScene::LoadMore() {
    WebviewManager::get_instance()->openWebview();
}

} // namespace velmora
