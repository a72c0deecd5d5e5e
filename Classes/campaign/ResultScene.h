#pragma once

#include "campaign/Settlement.h"
#include "ui/QuestPopup.h"
#include "ui/Screen.h"

namespace velmora {

/// Where every battle of the three modes ends. Building it pays the reward, once, unless the win paid it already; its
/// buttons only lead on, show the quests and share a picture of the screen. Its popups block no touches, so each
/// handler minds the popup state.
class ResultScene : public Screen {
public:
    static engine::Ref<Screen> createScene() { return std::make_shared<ResultScene>(); }

    ResultScene();

private:
    enum PopState { POP_MAIN, POP_GOMAIN, POP_QUEST };

    void createBG();
    void createTable();

    void doRetry();
    void doNext();
    void doMain();
    void LoadAlarm();
    void loadQuest();
    void checkQuest();
    void Close_Pop() override;

    void doShare();
    void screenShot();
    void afterCaptured(bool saved, const std::string& path);

    const Settlement m_Settlement = takeSettlement();
    engine::Ref<engine::Layer> m_MainLayer = add(engine::layer(), 0);
    engine::Ref<engine::Layer> m_PopLayer = add(engine::layer(), 1);
    PopState m_PopState = POP_MAIN;
    engine::Ref<QuestPopup> m_QuestPopup;
    engine::Ref<engine::Sprite> m_QuestHint;
    engine::Ref<engine::Button> m_ShareButton;
    /// Null during the share cooldown.
    engine::Ref<engine::Sprite> m_ShareBadge;
    /// The frame laid over the screen for as long as a capture takes.
    engine::Ref<engine::Sprite> m_ShareImage;
};

} // namespace velmora
