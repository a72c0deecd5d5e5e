/*
 * Builds the stage map of the chosen chapter and leaves the chosen stage in shared values for the
 * battle. The constructor mends the saved progress, draws the screen and then chooses the newest
 * open stage through doBattle(), the same path that a tap on a stage takes. doBattle() needs the
 * buttons, the landscape and the enemy picture, so it has to run after createStage(). doNext()
 * goes by the values that doBattle() left, and m_PopState holds it back while the tutorial's
 * pointer shows.
 */
#include "campaign/StageScene.h"

#include "engine/platform/Log.h"
#include "engine/platform/System.h"
#include "engine/ui/ScrollView.h"
#include "rules/LabelData.h"
#include "services/SoundManager.h"
#include "state/DataManager.h"
#include "state/HandOver.h"
#include "ui/ScrollMenu.h"
#include "ui/Widgets.h"

#include <algorithm>

namespace velmora {

using namespace engine;

namespace {

constexpr Size MAP_SIZE{1816, 1088};
/// The landscape of each chapter.
constexpr std::array<int, CHAPTER_COUNT> LANDSCAPES{3, 1, 2, 1, 3, 3, 1, 4, 4, 2};

/// Where the enemy's feet are on a button's plinth. Any higher, and on the fourth stage it would hide the gimmick's
/// name.
constexpr float PLINTH_HEIGHT = 13;

/// Heights from the middle of the screen.
constexpr float LANDSCAPE_BOTTOM = -272;
constexpr float GIMMICK_BOX_Y = 180;
constexpr float GIMMICK_NAME_Y = 206;

constexpr float GIMMICK_FONT_SIZE = 20;
/// The fog drifts this much further than the map beneath it.
constexpr float FOG_PARALLAX = 0.75F;

enum MapZ : int { Z_LANDSCAPE, Z_FOG, Z_SIGNS };
constexpr int Z_POINTER = 10;

// The order is normal, held and disabled. A chosen stage has the selected picture for the first
// two, so it looks the same under a finger: an ordinary one gets "3stgselect/b_st_select.png"
// twice.
ButtonImages stageImages(bool boss, bool chosen) {
    const std::string stem = boss ? "3stgselect/b_bst" : "3stgselect/b_st";
    const std::string selected = stem + "_select.png";
    return {chosen ? selected : stem + ".png", selected, stem + "_lock.png"};
}

} // namespace

Ref<Screen> StageScene::createScene() {
    // With no chapter the constructor would ask LANDSCAPES for entry -1, and at() would throw.
    if (m_SelectChapter == 0)
        return createScreen(ScreenId::Chapter);
    return std::make_shared<StageScene>();
}

StageScene::StageScene() : MenuScreen(ScreenId::Stage), m_StageBgIndex(LANDSCAPES.at(m_SelectChapter - 1)) {
    GimikType = currentGimmick();

    // The battle opens the next stage by comparing with the saved count, so a damaged one is mended in the save too.
    DataManager& data = *DataManager::get_instance();
    // In a chapter of 10 stages a saved 0 becomes 1 and a saved 14 becomes 10. The value less one
    // serves as an index below, so it must not be 0.
    m_UnlockStage = std::clamp(data.getUnlockStage(), 1, m_StageCount);
    data.setUnlockStage(m_UnlockStage);

    createBG();
    createScroll();
    createGimmick();
    createStage();
    // The highest open stage starts out chosen, so doNext() has values to go by even if no stage
    // is tapped.
    doBattle(m_UnlockStage - 1);
    // Comes last, since it may set m_PopState to POP_POINTER and lay the pointer over the finished
    // screen.
    offerTutorial();
}

void StageScene::createBG() {
    addBackdrop(*m_MainLayer);
    m_MainLayer->add(sprite(localised("3stgselect/tt_stselect.png")),
                     art({0, m_VisibleSize.height - 88}, anchor::BottomLeft));

    const auto buttons = m_MainLayer->add(menu());
    addBackButton(*buttons, [this] { doBack(); });
    buttons->add(pushButton(localised("3stgselect/b_play"), [this] { doNext(); }), art({1004, 0}, anchor::BottomLeft));
    const auto heroButton = buttons->add(pushButton(localised("3stgselect/b_charac"), [this] { doselect(); }),
                                         art({m_VisibleSize.width / 2, 0}, anchor::Bottom));
    heroButton->add(sprite(fmt::format("3stgselect/bcharac{}.png", DataManager::get_instance()->getPlayerType())),
                    corner({0, 0}));

    createBalances(*m_MainLayer);
}

void StageScene::createScroll() {
    m_MapLayer->setSize(MAP_SIZE);
    const auto view = add(std::make_shared<ScrollView>(Size{m_VisibleSize.width, MAP_SIZE.height}, m_MapLayer), 1);
    view->onScroll = [this] { followScroll(); };
}

void StageScene::createGimmick() {
    // Both gimmick members stay null then, which followScroll() checks for.
    if (GimikType == GIMMICK_NONE)
        return;
    const Vec2 middle = m_VisibleSize.centre();
    m_GimmickBox = m_MapLayer->add(sprite("3stgselect/chapgimmick_box.png"),
                                   art(middle + Vec2{0, GIMMICK_BOX_Y}, anchor::Bottom, Z_SIGNS));
    m_GimmickLabel = m_MapLayer->add(textLabel(GIMMICK_FONT_SIZE, gimmickName(GimikType)),
                                     art(middle + Vec2{0, GIMMICK_NAME_Y}, anchor::Bottom, Z_SIGNS));
    m_GimmickLabel->color = COLOR_SKY;
}

void StageScene::createStage() {
    const Vec2 origin{0, m_VisibleSize.height / 2 + LANDSCAPE_BOTTOM};
    m_StageBg = m_MapLayer->add(sprite(fmt::format("3stgselect/stbg{}.png", m_StageBgIndex)),
                                art(origin, anchor::BottomLeft, Z_LANDSCAPE));
    m_Fog = m_MapLayer->add(sprite("3stgselect/stbg_fog.png"), art(origin, anchor::BottomLeft, Z_FOG));
    m_EnemyPreview = m_MapLayer->add(sprite(), art({}, anchor::Bottom, Z_SIGNS));

    // The menu hangs on the landscape, not on the map layer, so that m_StagePos can count in the
    // landscape's units.
    const auto stages = m_StageBg->add(ScrollMenu::nullcreate({0, 0}, {m_VisibleSize.width, MAP_SIZE.height}));
    for (int index = 0; index < m_StageCount; ++index) {
        const auto stage = button(stageImages(index == m_StageCount - 1, false), [this, index] { doBattle(index); });
        stage->setEnabled(index < m_UnlockStage);
        // Kept in stage order, since doBattle() and showEnemy() find a button by its index.
        m_StageBtn.push_back(stages->add(stage, corner(m_StagePos[index])));
    }
}

void StageScene::followScroll() {
    if (m_PopState != POP_MAIN)
        return;
    const float scrolled = m_MapLayer->position.x;
    // The fog is a child of the map layer and already moves with it. At a scroll of -200 it gets
    // another -150 and so lies at -350 on the screen.
    m_Fog->position.x = FOG_PARALLAX * scrolled;
    // Taking the scroll away again keeps the sign in the middle of the screen: with a middle of
    // 640 and a scroll of -200 it goes to 840 on the map, which shows at 640.
    if (m_GimmickBox)
        m_GimmickBox->position.x = m_GimmickLabel->position.x = m_VisibleSize.centre().x - scrolled;
}

void StageScene::showEnemy(int index, const StageChoice& choice) {
    m_EnemyPreview->setImage(fmt::format("3stgselect/{}{}.png", choice.boss ? "chapter" : "stmob", choice.enemyType));
    const Rect plinth = m_StageBtn[index]->bounds();
    // The plinth is measured in the landscape's units; ART_SCALE turns them into those of the map
    // layer, where the enemy picture hangs.
    m_EnemyPreview->position =
        m_StageBg->position + Vec2{plinth.centre().x, plinth.origin.y + PLINTH_HEIGHT} * ART_SCALE;
}

/// The pointer leaves no other way on, so it shows only for a step that the hero screen can then finish.
void StageScene::offerTutorial() {
    DataManager& data = *DataManager::get_instance();
    switch (data.getTuto()) {
    case TUTO_VISIT_HEROES:
        // This case moves the saved tutorial on at once; the other two leave it at its step.
        setTuto();
        data.setTuto(TUTO_BUY_SKILL);
        break;
    case TUTO_LEVEL_UP:
        if (isHeroUnlocked(data.getPlayerType()) && canAffordLevel())
            setTuto();
        break;
    case TUTO_AWAIT_ALLY:
        if (hasOnlyFirstAlly())
            setTuto();
        break;
    default:
        break;
    }
}

void StageScene::setTuto() {
    m_MainLayer->add(tutorialHand(), art({m_VisibleSize.width / 2, 44}, anchor::Centre, Z_POINTER));
    m_PopState = POP_POINTER;
}

// Chooses a stage; no battle starts here. The index counts from 0 and EventIndex from 1, so index
// 9 gives EventIndex 10, which in a chapter of 10 stages is the boss.
void StageScene::doBattle(int index) {
    SoundManager::PlaySound(SOUND_BUTTON);
    const StageChoice choice = describeStage(m_SelectChapter, index);
    EventIndex = index + 1;
    BattleStage = choice.battleStage;
    EnemyLevel = choice.enemyLevel;
    EnemyType = choice.enemyType;
    log::debug("EnemyLevel : {}", EnemyLevel);
    log::debug("BattleStage : {}", BattleStage);
    log::debug("EventIndex : {}", EventIndex);
    log::debug("UnlockStage : {}", m_UnlockStage);
    DataManager::get_instance()->setSelectStage(BattleStage);

    for (int stage = 0; stage < m_StageCount; ++stage)
        m_StageBtn[stage]->setImages(stageImages(stage == m_StageCount - 1, stage == index));
    showEnemy(index, choice);
}

void StageScene::doNext() {
    if (m_PopState != POP_MAIN)
        return;
    SoundManager::PlaySound(SOUND_BUTTON);
    BattleMapType = randomInt(1, BATTLE_MAP_COUNT);
    goTo(EventIndex == m_StageCount ? ScreenId::Event : ScreenId::Battle);
}

void StageScene::doBack() {
    if (m_PopState != POP_MAIN)
        return;
    SoundManager::PlaySound(SOUND_BUTTON);
    goTo(ScreenId::Chapter);
}

// Does not look at m_PopState, because the pointer is there to lead the player to this button.
void StageScene::doselect() {
    SoundManager::PlaySound(SOUND_BUTTON);
    goTo(ScreenId::Select);
}

void StageScene::Close_Pop() {
    SoundManager::PlaySound(SOUND_BUTTON_BACK);
    if (!closeStore())
        doBack();
}

} // namespace velmora
