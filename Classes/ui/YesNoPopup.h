#pragma once

#include "engine/ui/Button.h"

namespace velmora {

/// The small panel that asks a question. It centres itself on the screen: add it to a layer with only a z. Touches
/// beside its two buttons pass through it.
class YesNoPopup : public engine::Sprite {
public:
    struct Question {
        /// The plain path; the popup localises it.
        std::string image;
        /// The height of the image's bottom edge on the panel.
        float y = 72;
    };

    YesNoPopup(const Question& question, std::function<void()> onYes, std::function<void()> onNo);

    engine::Button& yesButton() { return *m_YesButton; }

private:
    engine::Ref<engine::Button> m_YesButton;
};

} // namespace velmora
