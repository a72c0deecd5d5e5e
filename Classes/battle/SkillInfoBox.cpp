#include "battle/SkillInfoBox.h"

#include "rules/SkillData.h"
#include "ui/Widgets.h"

#include <fmt/core.h>

using namespace engine;

namespace velmora {
namespace {

constexpr PerSide<const char*> BOX_IMAGE{"4ingame/p_skillbox.png", "4ingame/e_skillbox.png"};
constexpr PerSide<Vec2> OFFSET_FROM_BUTTON{{{104, 0}, {-664, 0}}};
constexpr float FONT_SIZE = 16;

} // namespace

SkillInfoBox::SkillInfoBox(Side side) : Sprite(BOX_IMAGE[side]), m_Side(side) {
    visible = false;
    m_SkillText = add(textLabel(FONT_SIZE), {.at = {26, 46}, .anchor = anchor::Left});
    m_SkillCoolText = add(textLabel(FONT_SIZE), corner({26, 8}));
    m_SkillCoolText->color = COLOR_SKY;
}

void SkillInfoBox::explain(const SkillButton& button) {
    m_SkillText->setText(skillData(button.skill()).localDesc(button.level()));
    m_SkillCoolText->setText(fmt::format("Cooldown {}", button.fullCooldown()));
    position = button.position + OFFSET_FROM_BUTTON[m_Side];
    visible = true;
}

} // namespace velmora
