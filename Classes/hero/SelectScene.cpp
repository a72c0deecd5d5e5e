/*
 * Sets up the screen around the hero card and handles leaving it by the back or the next button,
 * as well as the tutorial hand. The constructor builds the backdrop, fills the card and then
 * starts the tutorial, each stage using what the one before has made. m_PopState is the gate
 * between them: while it is POP_TUTO the back and next buttons do nothing, and only removing the
 * hand opens them again. UITick keeps the balances, the buttons and the hand in step with the
 * saved state.
 */
#include "hero/SelectScene.h"

#include "engine/platform/System.h"
#include "engine/ui/Menu.h"
#include "state/HandOver.h"
#include "state/Progress.h"
#include "ui/Widgets.h"

namespace velmora {

using namespace engine;

namespace {

constexpr float CARD_HEIGHT = 544;
constexpr float TITLE_HEIGHT = 88;
constexpr float HINT_SIZE = 22;
constexpr int Z_HAND = 10;

// Where the tutorial points, from the card's corner on the screen.
constexpr Vec2 HAND_AT_SECOND_SKILL{936, 84};
constexpr Vec2 HAND_AT_LEVEL_UP{136, 60};
constexpr Vec2 HAND_AT_NEXT_HERO{1234, 316};

} // namespace

SelectScene::SelectScene() : MenuScreen(ScreenId::Select) {
    for (int hero = 0; hero < HERO_COUNT; ++hero) {
        if (isHeroUnlocked(hero))
            ChargeState.at(hero) = CHARGE_READY;
    }
    // createTable1 clears m_Table and sets the next button and the lock widgets, so these must
    // exist first.
    createBG();
    createTable1(m_Player.getType(), false);
    startTutorial();
}

void SelectScene::createBG() {
    m_MainLayer = add(layer());
    addBackdrop(*m_MainLayer);
    m_MainLayer->add(sprite(localised("2chselect/tt_chselect.png")),
                     art({0, m_VisibleSize.height - TITLE_HEIGHT}, anchor::BottomLeft, 1));
    createBalances(*m_MainLayer, 1);

    const Ref<Menu> buttons = m_MainLayer->add(menu(), 1);
    addBackButton(*buttons, [this] { doBack(); });
    const ButtonImages select{localised("2chselect/b_select.png"), localised("2chselect/b_select_push.png"),
                              localised("2chselect/b_next_lock.png")};
    m_NextBtn = buttons->add(button(select, [this] { doNext(); }), art({1004, 0}, anchor::BottomLeft));

    m_Table = m_MainLayer->add(sprite("2chselect/ch_table.png"),
                               art({0, (m_VisibleSize.height - CARD_HEIGHT) / 2}, anchor::BottomLeft, 1));
    m_LockSprite = m_MainLayer->add(sprite("2chselect/ch_lock.png"), art({300, 0}, anchor::BottomLeft, 2));
    m_LockLabel = m_MainLayer->add(textLabel(HINT_SIZE), art({824, 24}, anchor::Bottom, 2));
}

void SelectScene::UITick() {
    refreshBalances();
    refreshButtons();
    // A cloud load may have left the pointer asking for what can no longer be done.
    if (m_PopState == POP_TUTO &&
        (m_DataManager->getTuto() != m_TutoStep || (m_TutoStep == TUTO_LEVEL_UP && !canLvup())))
        removeTuto();
}

void SelectScene::doBack() {
    // Outside the campaign there is no stage map to return to, so survival and charge go back to
    // the title.
    if (m_PopState == POP_MAIN)
        goTo(m_DataManager->getBattleType() == BATTLE_CAMPAIGN ? ScreenId::Stage : ScreenId::Title);
}

void SelectScene::doNext() {
    if (m_PopState != POP_MAIN)
        return;
    // Stored before the modes part ways, so the choice holds for the stage map as well as for a
    // battle.
    m_DataManager->setPlayer(m_Player.getType());
    const BattleType mode = m_DataManager->getBattleType();
    if (mode == BATTLE_CAMPAIGN) {
        goTo(ScreenId::Stage);
        return;
    }
    BattleMapType = randomInt(1, BATTLE_MAP_COUNT);
    // Set for charge as well as survival: both start at the chosen hero's full hit points.
    SurHP = m_Player.m_MaxHP;
    if (mode == BATTLE_CHARGE)
        ChargePlayer = m_Player.getType();
    goTo(ScreenId::Battle);
}

void SelectScene::Close_Pop() {
    if (!closeStore())
        doBack();
}

void SelectScene::startTutorial() {
    const TutorialStep step = m_DataManager->getTuto();
    if (step == TUTO_BUY_SKILL) {
        setTuto(HAND_AT_SECOND_SKILL);
    } else if (step == TUTO_LEVEL_UP && canLvup()) {
        setTuto(HAND_AT_LEVEL_UP);
    } else if (step == TUTO_AWAIT_ALLY && hasOnlyFirstAlly()) {
        // The step must move on before setTuto, which records the current step. In the other order
        // UITick would see two different steps and take the hand away at once.
        m_DataManager->setTuto(TUTO_BROWSE_HEROES);
        setTuto(HAND_AT_NEXT_HERO);
    }
}

void SelectScene::setTuto(Vec2 handAt) {
    // The hand hangs on the main layer, not on the card, so rebuilding the card does not remove
    // it.
    m_TutoHand = m_MainLayer->add(tutorialHand(), art(m_Table->position + handAt, anchor::Centre, Z_HAND));
    m_TutoStep = m_DataManager->getTuto();
    m_PopState = POP_TUTO;
}

void SelectScene::finishTuto(TutorialStep step) {
    // Callers need not know the current step: a call for any other step changes nothing.
    if (m_DataManager->getTuto() != step)
        return;
    // Relies on the order of the enum, such as TUTO_BUY_SKILL (5) leading to TUTO_LEVEL_UP (6).
    m_DataManager->setTuto(static_cast<TutorialStep>(step + 1));
    removeTuto();
}

void SelectScene::removeTuto() {
    // There is no hand yet when the card built in the constructor finishes a step.
    if (m_TutoHand)
        m_TutoHand->remove();
    m_PopState = POP_MAIN;
}

} // namespace velmora
