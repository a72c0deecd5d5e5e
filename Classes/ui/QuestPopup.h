#pragma once

#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"
#include "state/Quest.h"

namespace velmora {

/// The three quests with their progress, where rewards are claimed and quests skipped. The title hub and the result
/// screen both show it: add it to a layer with only a z, and remove it to close it.
///
/// Only its buttons take touches. It never closes itself, but calls the host's `Close_Pop`, which should first try
/// `closeAlarm` and remove the popup when that had nothing to close.
class QuestPopup : public engine::Layer {
public:
    static constexpr const char* PLAIN_BOX = "5etc/quest_box.png";
    static constexpr const char* DAILY_BOX = "5etc/dquest_box.png";

    struct Host {
        /// The picture behind the daily quest.
        std::string dailyBox;
        /// Run by the close button, by the confirmation's no, and after a skip.
        std::function<void()> closePop;
        /// Run after a claim or a skip has changed a balance.
        std::function<void()> balancesChanged = [] {};
    };

    explicit QuestPopup(Host host);

    /// Whether some quest would show its claim button.
    static bool isRewardWaiting();

    /// Closes the skip confirmation; false when none was open.
    bool closeAlarm();

private:
    void createQuestBox(int slot);
    void doQuest(int slot);
    void LoadAlarm(int slot);
    void doSkipQuest(int slot);
    void setBoxButtonsEnabled(bool enabled);

    Host m_Host;
    std::array<engine::Ref<engine::Sprite>, QUEST_SLOT_COUNT> m_QuestBox;
    /// The claim or skip button of each box, where it has one.
    std::array<engine::Ref<engine::Button>, QUEST_SLOT_COUNT> m_BoxButton;
    /// The skip confirmation, while it is open.
    engine::Ref<engine::Node> m_Alarm;
};

} // namespace velmora
