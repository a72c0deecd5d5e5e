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
    struct Talker {
        /// The name as it heads each of the speaker's lines.
        std::string heading;
        engine::Ref<engine::Sprite> bubble;
        engine::Ref<engine::Label> label;
    };

    void createBG();
    Talker createTalk(Speaker speaker, int character);
    void popBubble(Speaker speaker);
    void setEvent(Talker& talker);

    const std::vector<EventLine>& m_Lines;
    engine::Ref<engine::Sprite> m_DarkSprite;
    Talker m_Left;
    Talker m_Right;
    /// The next line to show.
    std::size_t m_TalkIndex = 0;
    /// From a tap until its line shows; taps in between are ignored.
    bool m_LinePending = false;
};

} // namespace velmora
