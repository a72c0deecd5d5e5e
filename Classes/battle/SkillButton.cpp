/*
 * Builds a skill's icon with its level and cooldown display; the count itself is kept by the
 * caller, which passes it to showCooldown.
 */
#include "battle/SkillButton.h"

#include "ui/Widgets.h"

using namespace engine;

namespace velmora {

SkillButton::SkillButton(SkillId skill, int level, int fullCooldown)
    : Sprite(skillImage(skill)), m_Skill(skill), m_Level(level), m_FullCooldown(fullCooldown) {
    m_CooldownCover = add(sprite("4ingame/cooldown.png"), {.at = {8, 66}, .anchor = anchor::TopLeft, .z = 1});
    m_CooldownBack = add(sprite("4ingame/img_count.png"), corner({17, 40}, 2));
    m_CooldownLabel = add(numberLabel(), {.at = {38, 22}, .anchor = anchor::Bottom, .z = 2});
    add(sprite(skillLevelImage(level)), corner({size().width / 2 + 18, 46}, 3));
}

void SkillButton::showCooldown(int left) {
    m_CooldownCover->visible = m_CooldownBack->visible = m_CooldownLabel->visible = left > 0;
    // The cover hangs from its top edge and shrinks upwards: 3 left of 4 gives 0.75. The full
    // cooldown must not be zero.
    m_CooldownCover->scale.y = static_cast<float>(left) / static_cast<float>(m_FullCooldown);
    m_CooldownLabel->setText(std::to_string(left));
}

} // namespace velmora
