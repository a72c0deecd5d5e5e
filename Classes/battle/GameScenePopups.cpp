/*
 * Opens and closes the dialogs that interrupt a battle: the pause menu, the question before
 * leaving and the revive offer. m_GameState decides which handler may act: pausing moves PLAY to
 * POPUP, the leave question moves POPUP to LEAVE_CONFIRM, and each way back reverses one step. The
 * pause menu and the revive offer share both POPUP and m_PopLayer, so Close_Pop tells them apart
 * by whether the player is down. The leave question goes into m_TopLayer, which keeps the pause
 * menu alive beneath it.
 */
#include "battle/GameScene.h"

#include "engine/platform/Log.h"
#include "engine/ui/Menu.h"
#include "rules/LabelData.h"
#include "services/SoundManager.h"
#include "state/DataManager.h"
#include "state/Purchase.h"
#include "ui/Widgets.h"
#include "ui/YesNoPopup.h"

using namespace engine;

namespace velmora {
namespace {

constexpr int REVIVE_PRICE = 10;
constexpr float PAUSE_BUTTON_X = 114;

// Only decides whether the yes button can be pressed; the price is taken by payVesks in
// ResultContinue. A balance of exactly 10 is enough.
bool canPayRevive() {
    return DataManager::get_instance()->getVesk() >= REVIVE_PRICE;
}

} // namespace

void GameScene::Close_Pop() {
    switch (m_GameState) {
    case GAME_STATE_PLAY:
        GamePause();
        break;
    case GAME_STATE_POPUP:
        // A fallen hero is being offered the revive, which wants an answer: there is no round to go back to.
        if (!m_Player.isDown())
            pop_resume();
        break;
    case GAME_STATE_LEAVE_CONFIRM:
        m_TopLayer->removeChildren();
        // LoadAlarm left the pause menu in m_PopLayer, so restoring this state is enough to make
        // its buttons answer again.
        m_GameState = GAME_STATE_POPUP;
        RemoveUnUse();
        break;
    default:
        break;
    }
}

void GameScene::GamePause() {
    log::debug("{}", static_cast<int>(m_GameState));
    // A second call finds POPUP and stops here, so menus cannot pile up.
    if (m_GameState != GAME_STATE_PLAY)
        return;
    SoundManager::PlaySound(SOUND_BUTTON);
    m_GameState = GAME_STATE_POPUP;
    hideSkillInfo();

    const auto frame = sprite("5etc/popup_mini.png");
    frame->position = m_VisibleSize.centre();
    frame->setScale(ART_SCALE);
    m_PopLayer->add(shaded(frame));
    const auto buttons = frame->add(menu(), 1);
    // The member pointer is copied into the callback because addButton's own parameters are gone
    // by the time the button is pressed.
    const auto addButton = [&](const std::string& stem, float y, void (GameScene::*action)()) {
        buttons->add(pushButton(localised(stem), [this, action] { (this->*action)(); }), corner({PAUSE_BUTTON_X, y}));
    };
    // Both layouts centre on a height of 80: three buttons 56 apart, or two 76 apart. Outside the
    // campaign there is no retry, and leaving passes through the question first.
    if (m_BattleType == BATTLE_CAMPAIGN) {
        addButton("5etc/b_resume", 136, &GameScene::pop_resume);
        addButton("5etc/b_retry", 80, &GameScene::pop_retry);
        addButton("5etc/b_main", 24, &GameScene::pop_main);
    } else {
        addButton("5etc/b_resume", 118, &GameScene::pop_resume);
        addButton("5etc/b_main", 42, &GameScene::LoadAlarm);
    }
}

void GameScene::pop_resume() {
    // This also refuses to resume while the leave question is open.
    if (m_GameState != GAME_STATE_POPUP)
        return;
    SoundManager::PlaySound(SOUND_BUTTON);
    m_GameState = GAME_STATE_PLAY;
    m_PopLayer->removeChildren();
    RemoveUnUse();
}

/// From the pause menu, the whole match again. Otherwise its next round, which keeps score, combos and cooldowns.
void GameScene::pop_retry() {
    // The state tells the callers apart: the pause button arrives in POPUP, while a call scheduled
    // at the end of a round takes the other branch if no popup is open. pop_resume has to run
    // while the state is still POPUP, or it would return without closing the menu.
    if (m_GameState == GAME_STATE_POPUP) {
        pop_resume();
        m_RoundNo = 1;
        for (const Side side : BOTH_SIDES) {
            m_Sides[side].wins = 0;
            m_Sides[side].combo = 0;
            refillCooldowns(side);
        }
    } else {
        // Wins stay as they are, so after a drawn first round both sides enter round 2 with one
        // win each.
        ++m_RoundNo;
    }
    for (const Side side : BOTH_SIDES)
        fighter(side).m_HP = fighter(side).m_MaxHP;
    startRound();
}

/// Leaves without a result.
void GameScene::pop_main() {
    DataManager::get_instance()->resetSur();
    SoundManager::PlaySound(SOUND_BUTTON);
    SoundManager::StopBGM();
    SoundManager::PlayBGM(MUSIC_MENU);
    goTo(ScreenId::Title);
}

/// Asks before a survival or charge run is given up.
void GameScene::LoadAlarm() {
    // A second press finds LEAVE_CONFIRM and adds no second question.
    if (m_GameState != GAME_STATE_POPUP)
        return;
    m_GameState = GAME_STATE_LEAVE_CONFIRM;
    const YesNoPopup::Question question{m_BattleType == BATTLE_CHARGE ? "5etc/text_gomain2.png"
                                                                      : "5etc/text_gomain.png"};
    m_TopLayer->add(std::make_shared<YesNoPopup>(
        question, [this] { pop_main(); }, [this] { Close_Pop(); }));
}

/// Offers the one revive of a survival run.
void GameScene::LoadContinue() {
    // In this state Close_Pop reaches its POPUP case and leaves the offer open, because the player
    // is down.
    m_GameState = GAME_STATE_POPUP;
    const YesNoPopup::Question question{"5etc/text_revival.png", 84};
    const auto popup = std::make_shared<YesNoPopup>(
        question, [this] { ResultContinue(true); }, [this] { ResultContinue(false); });
    m_PopLayer->add(shaded(popup));
    popup->add(numberLabel(veskText(REVIVE_PRICE)), corner({197, question.y}));
    popup->yesButton().setEnabled(canPayRevive());
}

void GameScene::ResultContinue(bool revive) {
    // The order matters: payVesks is not called after a refusal, so declining costs nothing. A
    // payment that fails ends the run just as a refusal does.
    if (!revive || !payVesks(REVIVE_PRICE)) {
        goTo(ScreenId::Result);
        return;
    }
    // endSurvivalDuel reads this at the next defeat and goes straight to the result instead of
    // offering again.
    m_ContinueUsed = true;
    m_PopLayer->removeChildren();
    // Only the player is refilled here; the opponent's HP is not touched.
    m_Player.m_HP = m_Player.m_MaxHP;
    startRound();
}

} // namespace velmora
