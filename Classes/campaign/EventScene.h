#pragma once

#include "engine/scene/Sprite.h"
#include "engine/ui/Label.h"
#include "rules/EventData.h"
#include "ui/Screen.h"

namespace velmora {

/// The talk before a boss, on the field where the battle will be fought. Each tap shows one line in its speaker's
/// bubble, and the tap after the last line starts the battle.
class EventScene : public Screen {
public:
    static engine::Ref<Screen> createScene() { return std::make_shared<EventScene>(); }

    EventScene();

    engine::Claim touchBegan(engine::Vec2 point) override;

private:
    void createBG();
    void createTalk(int side, int character);
    void popBubble(int side);
    void setEvent(int side);

    const std::vector<EventLine>& m_Lines;
    engine::Ref<engine::Sprite> m_DarkSprite;
    // By side: 0 is the left speaker, 1 the right.
    std::array<engine::Ref<engine::Sprite>, 2> m_Bubble;
    std::array<engine::Ref<engine::Label>, 2> m_TalkLabel;
    std::array<std::string, 2> m_SpeakerName;

    /// The next line to show.
    std::size_t m_TalkIndex = 0;
    /// From a tap until its line shows; taps in between are ignored.
    bool m_LinePending = false;
};

} // namespace velmora
