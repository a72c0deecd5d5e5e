#pragma once

#include "engine/scene/Sprite.h"
#include "engine/ui/Label.h"
#include "rules/Constants.h"

namespace velmora {

/// A skill's icon at the edge of the battle, with its level and the placements left until it is ready.
class SkillButton : public engine::Sprite {
public:
    SkillButton(SkillId skill, int level, int fullCooldown);

    SkillId skill() const { return m_Skill; }
    int level() const { return m_Level; }
    int fullCooldown() const { return m_FullCooldown; }

    /// A ready skill shows neither number nor gauge.
    void showCooldown(int left);

private:
    SkillId m_Skill;
    int m_Level;
    int m_FullCooldown;
    engine::Ref<engine::Sprite> m_CooldownCover;
    engine::Ref<engine::Sprite> m_CooldownBack;
    engine::Ref<engine::Label> m_CooldownLabel;
};

} // namespace velmora
