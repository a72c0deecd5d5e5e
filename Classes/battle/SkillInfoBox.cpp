/*
 * Fills the skill box with a button's description and cooldown, then places it beside that button.
 */
#include "battle/SkillInfoBox.h"

#include "rules/SkillData.h"
#include "ui/Widgets.h"

#include <fmt/core.h>

#include <algorithm>

using namespace engine;

namespace velmora {
namespace {

constexpr PerSide<const char*> BOX_IMAGE{"4ingame/p_skillbox.png", "4ingame/e_skillbox.png"};
// The opponent's box opens to the left of its button, hence the negative offset.
constexpr PerSide<Vec2> OFFSET_FROM_BUTTON{{{104, 0}, {-664, 0}}};
constexpr float FONT_SIZE = 16;
constexpr Vec2 TEXT_LEFT{26, 46};

} // namespace

SkillInfoBox::SkillInfoBox(Side side) : Sprite(BOX_IMAGE[side]), m_Side(side) {
    visible = false;
    m_SkillText = add(textLabel(FONT_SIZE), {.at = TEXT_LEFT, .anchor = anchor::Left});
    m_SkillCoolText = add(textLabel(FONT_SIZE), corner({26, 8}));
    m_SkillCoolText->color = COLOR_SKY;
}

void SkillInfoBox::explain(const SkillButton& button) {
    // Both texts are set before the placing below, which measures them. A description 60 high
    // above a cooldown that ends at 28 moves from 46 to 58.
    m_SkillText->setText(skillData(button.skill()).localDesc(button.level()));
    m_SkillCoolText->setText(fmt::format("Cooldown {}", button.fullCooldown()));
    // Three lines have to move up to leave the cooldown its own.
    m_SkillText->position.y = std::max(TEXT_LEFT.y, m_SkillCoolText->bounds().top() + m_SkillText->size().height / 2);
    // The sum holds only while box and button share the same parent coordinates.
    position = button.position + OFFSET_FROM_BUTTON[m_Side];
    visible = true;
}

} // namespace velmora
