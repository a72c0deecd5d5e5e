#pragma once

#include "engine/ui/Menu.h"
#include "state/DataManager.h"
#include "ui/MenuScreen.h"
#include "ui/QuestPopup.h"

namespace velmora {

/// The title hub, where every mode begins and ends. It also offers the options, the quests, the news, the store and the
/// way out of the game, and it restarts the game when a cloud load has finished.
class TitleScene : public MenuScreen {
public:
    static engine::Ref<Screen> createScene() { return std::make_shared<TitleScene>(); }

    TitleScene();

private:
    /// The store and the news page keep their own state, and the quest popup that of its confirmation.
    enum PopState { POP_MAIN, POP_QUEST, POP_EXIT, POP_OPTION };
    using Handler = void (TitleScene::*)();

    // The hub: TitleScene.cpp
    void startNewGameOnce();
    void createBG();
    void createBtn();
    void createModeButtons(engine::Menu& buttons);
    void createCountdown();
    /// A tap that is ignored while a popup is open.
    std::function<void()> inMain(Handler handler);
    void UITick() override;
    void ChargeTimeTick();

    void LoadCam();
    void LoadSur();
    void LoadCharge();
    void enterMode(BattleType mode, ScreenId screen);
    static void LoadAchi();
    static void LoadRank();
    void LoadMore();
    bool offersStore() const override { return m_PopState == POP_MAIN; }

    // Its popups: TitleScenePopups.cpp
    void openPopup(PopState state, engine::Ref<engine::Node> popup);
    void Close_Pop() override;
    void LoadQuest();
    void LoadExit();
    static void End();
    void LoadOption();
    static void Sound();
    static void Fx();
    static void CloudSave();
    static void CloudLoad();
    static void PlayOpening() { playCutScene(CUTSCENE_OPENING); }
    static void PlayEnding() { playCutScene(CUTSCENE_ENDING); }
    static void playCutScene(CutScene scene);

    DataManager* const m_DataManager = DataManager::get_instance();
    PopState m_PopState = POP_MAIN;

    engine::Ref<engine::Layer> m_MainLayer;
    engine::Ref<engine::Layer> m_PopLayer;
    engine::Ref<engine::Button> m_ChargeBtn;
    /// Only when a cooldown ran as the hub was built.
    engine::Ref<engine::Label> m_ChargeLabel;
    /// Only in POP_QUEST.
    engine::Ref<QuestPopup> m_QuestPopup;
};

} // namespace velmora
