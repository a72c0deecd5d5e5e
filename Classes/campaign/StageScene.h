#pragma once

#include "campaign/Campaign.h"
#include "engine/ui/Button.h"
#include "rules/StageData.h"
#include "state/Progress.h"
#include "ui/MenuScreen.h"

namespace velmora {

/// The stages of the chosen chapter, on a landscape that scrolls sideways. Choosing one fills in the hand-over values
/// that the battle plays; the boss stage goes through the story first.
class StageScene : public MenuScreen {
public:
    /// A cloud load can turn a run into a campaign for which no chapter was chosen; then this is the chapter map.
    static engine::Ref<Screen> createScene();

    StageScene();

private:
    /// While the tutorial's pointer shows, only the hero button leaves the screen.
    enum PopState { POP_MAIN, POP_POINTER };

    // clang-format off
    /// The bottom left corner of each stage's button, in the landscape's own units.
    static constexpr std::array<engine::Vec2, MAX_CHAPTER_STAGES> m_StagePos{{
        {36, 90},  {138, 138}, {226, 112}, {310, 170}, {408, 144},
        {454, 74}, {558, 54},  {616, 136}, {712, 114}, {798, 84},
    }};
    // clang-format on

    void createBG();
    void createScroll();
    void createGimmick();
    void createStage();
    void followScroll();
    void showEnemy(int index, const StageChoice& choice);
    void offerTutorial();
    void setTuto();

    void doBattle(int index);
    void doNext();
    void doBack();
    void doselect();
    bool offersStore() const override { return m_PopState == POP_MAIN; }
    void Close_Pop() override;

    engine::Ref<engine::Layer> m_MainLayer = add(engine::layer(), 0);
    engine::Ref<engine::Layer> m_MapLayer = engine::layer();
    /// The gimmick's box and name; null in a chapter without one.
    engine::Ref<engine::Sprite> m_GimmickBox;
    engine::Ref<engine::Label> m_GimmickLabel;
    engine::Ref<engine::Sprite> m_StageBg;
    engine::Ref<engine::Sprite> m_Fog;
    engine::Ref<engine::Sprite> m_EnemyPreview;
    std::vector<engine::Ref<engine::Button>> m_StageBtn;
    const int m_StageBgIndex;
    const int m_StageCount = currentStageCount();
    /// Stages 1 to this one are open.
    int m_UnlockStage = 1;
    PopState m_PopState = POP_MAIN;
};

} // namespace velmora
