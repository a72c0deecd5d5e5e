#pragma once

#include "battle/Side.h"
#include "battle/SkillButton.h"

namespace velmora {

/// The box that explains a skill while a finger rests on its button. It starts hidden.
class SkillInfoBox : public engine::Sprite {
public:
    explicit SkillInfoBox(Side side);

    /// Appears beside the button, towards the middle of the screen.
    void explain(const SkillButton& button);

private:
    Side m_Side;
    engine::Ref<engine::Label> m_SkillText;
    engine::Ref<engine::Label> m_SkillCoolText;
};

} // namespace velmora
