/*
 * Shows what the finished battle came to and leads on from it. The settlement is taken while the
 * members are initialised, so the reward is booked before the constructor picks a sound or builds
 * a button. Its standing then decides the buttons along the bottom, and doNext asks the campaign's
 * state which screen comes next. Sharing runs from doShare through screenShot to afterCaptured,
 * with the share button disabled in between.
 */
#include "campaign/ResultScene.h"

#include "campaign/Campaign.h"
#include "campaign/ResultTable.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "rules/StageData.h"
#include "services/GameSharing.h"
#include "services/SoundManager.h"
#include "state/DataManager.h"
#include "state/HandOver.h"
#include "state/Progress.h"
#include "ui/Widgets.h"
#include "ui/YesNoPopup.h"

#include <utility>

namespace velmora {

using namespace engine;

namespace {

/// The three places for a button along the bottom of the screen.
constexpr float LEFT = 8;
constexpr float MIDDLE = 506;
constexpr float RIGHT = 1004;

constexpr int Z_TABLE_BUTTONS = 1;
constexpr int Z_SHARE_BADGE = 2;
constexpr int Z_SHARE_IMAGE = 3;

/// The chapter just played counts as cleared by now, so its length is in the row before the current one.
bool bossJustFell() {
    const int cleared = clearedChapterCount();
    // With three chapters cleared this compares EventIndex with row 2, the third. The test for
    // zero keeps the index from becoming -1.
    return cleared > 0 && EventIndex == g_StageData[cleared - 1].stageCount &&
           DataManager::get_instance()->getUnlockStage() == 1;
}

} // namespace

ResultScene::ResultScene() : Screen(ScreenId::Result) {
    SoundManager::PlaySound(m_Settlement.won() ? SOUND_WIN : SOUND_LOSE);
    createBG();
    createTable();
    SoundManager::StopBGM();
    SoundManager::PlayBGM(MUSIC_MENU);
    setInputEnabled(true);
}

void ResultScene::createBG() {
    addBackdrop(*m_MainLayer);

    const auto buttons = m_MainLayer->add(menu());
    const auto offer = [&](const char* stem, float x, void (ResultScene::*handler)()) {
        // The button's callback outlives this function, so it copies the handler. The helper
        // around it is used just here and may capture by reference.
        buttons->add(pushButton(localised(stem), [this, handler] { (this->*handler)(); }),
                     art({x, 0}, anchor::BottomLeft));
    };
    constexpr const char* RETRY = "5etc/b_retry";
    constexpr const char* MAIN = "5etc/b_main";
    constexpr const char* NEXT = "2chselect/b_next";

    switch (m_Settlement.m_Standing) {
    case Standing::StageWon:
        offer(RETRY, LEFT, &ResultScene::doRetry);
        offer(MAIN, MIDDLE, &ResultScene::doMain);
        offer(NEXT, RIGHT, &ResultScene::doNext);
        break;
    case Standing::StageLost:
        offer(RETRY, LEFT, &ResultScene::doRetry);
        offer(MAIN, RIGHT, &ResultScene::doMain);
        break;
    case Standing::CampaignComplete:
        // The one way on is Next, which doNext turns into the ending.
        offer(NEXT, RIGHT, &ResultScene::doNext);
        break;
    case Standing::RunGoesOn:
        offer(MAIN, LEFT, &ResultScene::LoadAlarm);
        offer(NEXT, RIGHT, &ResultScene::doNext);
        break;
    case Standing::RunOver:
        offer(MAIN, LEFT, &ResultScene::doMain);
        break;
    }
}

void ResultScene::createTable() {
    const auto table = m_MainLayer->add(std::make_shared<ResultTable>(m_Settlement),
                                        art({0, m_VisibleSize.height / 2 - 272}, anchor::BottomLeft));
    m_QuestHint = table->add(sprite(), {.at = {320, 20}, .anchor = anchor::Bottom});
    // Gives the still empty hint its picture. Close_Pop calls it again, since a visit to the
    // quests can change whether a reward is waiting.
    checkQuest();

    const auto buttons = table->add(menu(), Z_TABLE_BUTTONS);
    buttons->add(pushButton(localised("5etc/b_ok"), [this] { loadQuest(); }), corner({380, 24}));
    m_ShareButton = buttons->add(pushButton(localised("5etc/b_share"), [this] { doShare(); }), corner({544, 24}));

    if (isShareReady()) {
        m_ShareBadge = table->add(sprite("5etc/share_reward.png"), corner({548, 106}, Z_SHARE_BADGE));
        // The three moves add up to zero (10 - 20 + 10), so the badge bobs without drifting.
        m_ShareBadge->run(forever(sequence(moveBy(0.2F, {0, 10}), moveBy(0.4F, {0, -20}), moveBy(0.2F, {0, 10}))));
    }
}

void ResultScene::doRetry() {
    if (m_PopState != POP_MAIN)
        return;
    SoundManager::PlaySound(SOUND_BUTTON);
    goTo(ScreenId::Battle);
}

void ResultScene::doNext() {
    if (m_PopState != POP_MAIN)
        return;
    SoundManager::PlaySound(SOUND_BUTTON);
    // In charge mode Next is offered just while the run goes on, so it leads straight to another
    // duel and skips the campaign checks below.
    if (m_Settlement.m_BattleType == BATTLE_CHARGE) {
        goTo(ScreenId::Battle);
    } else if (isEndingOwed()) {
        completeCampaign();
        goTo(ScreenId::Opening);
    } else {
        goTo(bossJustFell() ? ScreenId::Chapter : ScreenId::Stage);
    }
}

void ResultScene::doMain() {
    // Tests for the quests alone, unlike the other handlers, because the Yes of the question calls
    // this while m_PopState is still POP_GOMAIN.
    if (m_PopState == POP_QUEST)
        return;
    SoundManager::PlaySound(SOUND_BUTTON);
    goTo(ScreenId::Title);
}

/// Only a charge run that could go on is worth a question before it is left.
void ResultScene::LoadAlarm() {
    if (m_PopState != POP_MAIN)
        return;
    SoundManager::PlaySound(SOUND_BUTTON);
    m_PopState = POP_GOMAIN;
    m_PopLayer->add(shaded(std::make_shared<YesNoPopup>(
        YesNoPopup::Question{"5etc/text_gomain2.png"}, [this] { doMain(); }, [this] { Close_Pop(); })));
}

void ResultScene::loadQuest() {
    if (m_PopState != POP_MAIN)
        return;
    SoundManager::PlaySound(SOUND_BUTTON);
    m_PopState = POP_QUEST;
    m_QuestPopup = std::make_shared<QuestPopup>(
        QuestPopup::Host{.dailyBox = QuestPopup::PLAIN_BOX, .closePop = [this] { Close_Pop(); }});
    m_PopLayer->add(shaded(m_QuestPopup));
}

void ResultScene::checkQuest() {
    m_QuestHint->setImage(
        localised(QuestPopup::isRewardWaiting() ? "5etc/text_checkquest2.png" : "5etc/text_checkquest1.png"));
}

void ResultScene::Close_Pop() {
    if (m_PopState == POP_MAIN)
        return;
    // An open quest popup is asked first, and when closeAlarm returns true it stays open. For the
    // other popup m_QuestPopup is null, and the test on its left keeps it from being used.
    if (m_PopState != POP_QUEST || !m_QuestPopup->closeAlarm()) {
        m_PopState = POP_MAIN;
        m_QuestPopup.reset();
        m_PopLayer->removeChildren();
        checkQuest();
    }
    RemoveUnUse();
}

void ResultScene::doShare() {
    SoundManager::PlaySound(SOUND_BUTTON);
    m_ShareButton->setEnabled(false);
    if (isShareReady()) {
        // The badge is made only if sharing was ready when the screen was built. The cooldown may
        // have run out since, so there can be a reward to time without a badge to remove.
        if (m_ShareBadge)
            std::exchange(m_ShareBadge, nullptr)->remove();
        DataManager::get_instance()->setShareTime();
    }
    screenShot();
}

void ResultScene::screenShot() {
    // The frame has to be in place before the capture is asked for, or it would be missing from
    // the picture.
    m_ShareImage = add(sprite("5etc/share_image.png"),
                       art({0, m_VisibleSize.height / 2 - 360}, anchor::BottomLeft, Z_SHARE_IMAGE));
    // The answer may come after the screen has gone. The weak pointer tells, so `this` is used
    // only while the scene still exists.
    captureScreen("screenshot.png", [this, alive = weak_from_this()](bool saved, const std::string& path) {
        if (!alive.expired())
            afterCaptured(saved, path);
    });
}

void ResultScene::afterCaptured(bool saved, const std::string& path) {
    if (saved) {
        log::debug("screen shot : {}", path);
        GameSharing::ShowSNS();
    } else {
        log::warning("screen shot fail.");
    }
    // Success and failure both end here, so the button comes back either way. As it was disabled
    // meanwhile, one capture runs at a time and m_ShareImage is the frame of this one.
    std::exchange(m_ShareImage, nullptr)->remove();
    m_ShareButton->setEnabled(true);
}

} // namespace velmora
