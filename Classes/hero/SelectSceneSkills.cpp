/*
 * Draws the two skill blocks of the card and sells what they offer: a higher level of the own
 * skill, and a second skill or a change of it. createSkillTable lays out both blocks through the
 * same two helpers, and their buttons lead to SkillUpgrade. That checks the offer, pays through
 * paySkill, rebuilds the card and adds a sparkle. The SkillBlock value picks the position, the
 * price and the way of paying throughout.
 */
#include "hero/SelectScene.h"

#include "engine/platform/Log.h"
#include "engine/store/Store.h"
#include "engine/ui/Menu.h"
#include "rules/LabelData.h"
#include "rules/SkillData.h"
#include "services/SoundManager.h"
#include "state/Progress.h"
#include "state/Purchase.h"
#include "ui/Widgets.h"

#include <array>

namespace velmora {

using namespace engine;

namespace {

/// The two blocks are laid out alike, each from the bottom left corner of its button.
constexpr std::array<Vec2, 2> BLOCK_ORIGINS{{{380, 144}, {380, 22}}};
// The negative x puts the icon and the name to the left of the button.
constexpr Vec2 ICON_FOOT{-44, 30};
constexpr Vec2 ICON_CENTRE{-44, 67};
constexpr Vec2 NAME_CENTRE{-44, 15};
constexpr Size NAME_ROOM{80, 30};
constexpr Vec2 DESCRIPTION_LEFT{2, 86};
constexpr Vec2 PRICE_CORNER{4, 42};
constexpr Vec2 COOLDOWN_CORNER{232, 44};
/// From the foot of the icon.
constexpr Vec2 BADGE_CORNER{18, 46};

constexpr float NAME_SIZE = 18;
constexpr float TEXT_SIZE = 14;
constexpr int Z_SKILL = 1;
constexpr int Z_SPARKLE = 2;

std::string priceText(int vesks) {
    // Zero is a real price here, that of a gift, and canBuySkill treats it so too.
    return vesks == 0 ? "FREE" : veskText(vesks);
}

/// A long name, or one of two lines, is set smaller.
Ref<Label> nameLabel(const std::string& name) {
    Ref<Label> label = textLabel(NAME_SIZE, name);
    // The size is measured at 18 points first. The height test catches a name of two lines that is
    // narrow enough, and either excess drops it to 14.
    if (label->size().width > NAME_ROOM.width || label->size().height > NAME_ROOM.height)
        label = textLabel(TEXT_SIZE, name);
    label->align = Align::Centre;
    return label;
}

void sparkle(Node& card, const std::string& stem, Vec2 at) {
    // Four images at 0.05 seconds each make a sparkle of 0.2 seconds, after which the sprite
    // removes itself.
    const std::vector<std::string> images = frames(stem, 4);
    card.add(sprite(images.front()), {.at = at, .z = Z_SPARKLE})->run(sequence(animate(images, 0.05F), removeSelf()));
}

} // namespace

void SelectScene::createSkillTable() {
    log::debug("check4");
    // The badge is kept because SkillUpgrade centres its sparkle on it. The second skill's badge
    // is not needed later.
    m_SkillLvSprite = createSkill(OWN_SKILL, m_Player.m_SkillNum, m_Player.m_SkillLv);
    // At level 5 the price gives way to MAX, and canBuySkill keeps the button disabled.
    const bool mastered = m_Player.m_SkillLv >= MAX_SKILL_LEVEL;
    m_SkupBtn = createOffer(OWN_SKILL, "2chselect/b_skillup", mastered ? "MAX" : priceText(skillPrice(OWN_SKILL)));
    log::debug("check5");

    const bool hasSecond = m_Player.m_Skill2Num != SKILL_NONE;
    if (hasSecond)
        createSkill(SECOND_SKILL, m_Player.m_Skill2Num, SECOND_SKILL_LEVEL);
    else
        log::debug("check6");
    // Made whether or not there is a second skill, because refreshButtons uses m_Skill2Btn without
    // a check.
    m_Skill2Btn = createOffer(SECOND_SKILL, hasSecond ? "2chselect/b_change" : "2chselect/b_skillbuy",
                              priceText(skillPrice(SECOND_SKILL)));
    log::debug("check7");
}

Ref<Node> SelectScene::createSkill(SkillBlock block, SkillId skill, int level) {
    // Offsets count from the block's origin, so the same constants serve both blocks.
    const auto place = [this, block](const Ref<Node>& node, Vec2 offset, Vec2 anchoredAt) {
        return m_Table->add(node, {.at = BLOCK_ORIGINS.at(block) + offset, .anchor = anchoredAt, .z = Z_SKILL});
    };
    const SkillData& data = skillData(skill);
    place(sprite(skillImage(skill)), ICON_FOOT, anchor::Bottom);
    Ref<Node> badge = place(sprite(skillLevelImage(level)), ICON_FOOT + BADGE_CORNER, anchor::BottomLeft);
    place(nameLabel(data.localName()), NAME_CENTRE, anchor::Centre);
    place(textLabel(TEXT_SIZE, skillExplanation(skill, level, m_Player.averageStat())), DESCRIPTION_LEFT, anchor::Left);
    place(textLabel(TEXT_SIZE, fmt::format("Cooldown {}", data.cooldownAt(level))), COOLDOWN_CORNER,
          anchor::BottomRight)
        ->color = COLOR_SKY;
    return badge;
}

Ref<Button> SelectScene::createOffer(SkillBlock block, const std::string& button, const std::string& price) {
    const Vec2 origin = BLOCK_ORIGINS.at(block);
    m_Table->add(numberLabel(price), corner(origin + PRICE_CORNER, Z_SKILL));
    // The button carries its block with it, so a press needs no lookup of which skill was meant.
    return m_Table->add(menu(), Z_SKILL)
        ->add(lockableButton(localised(button), [this, block] { SkillUpgrade(block); }), corner(origin));
}

int SelectScene::skillPrice(SkillBlock block) const {
    // The own skill's price was stored when the card was built and is only as fresh as that build.
    // The second skill's price is asked for anew on each call.
    return block == OWN_SKILL ? m_SkupPrice : secondSkillPrice();
}

bool SelectScene::canBuySkill(SkillBlock block) const {
    // Comes before the price test, so that a mastered skill is refused whatever its price.
    if (block == OWN_SKILL && m_Player.m_SkillLv >= MAX_SKILL_LEVEL)
        return false;
    // Nothing may withhold the tutorial's gift: taking it is the only way off the screen.
    const int price = skillPrice(block);
    // A price of 0 skips both the lock and the balance. Otherwise a balance equal to the price is
    // enough: 30 vesks buy an offer of 30.
    return price == 0 || (isHeroUnlocked(m_Player.getType()) && m_DataManager->getVesk() >= price);
}

void SelectScene::SkillUpgrade(SkillBlock block) {
    // Checks again at the press, as the enabled state dates from the last refresh. Payment is
    // tried only if the check passes, and a failed payment leaves the card as it is.
    if (!canBuySkill(block) || !paySkill(block))
        return;
    SoundManager::PlaySound(SOUND_BUTTON);
    refreshBalances();
    // Must come before the sparkle: it clears the card's children and replaces m_SkillLvSprite,
    // whose position is read next.
    createTable1(m_Player.getType(), false);
    if (block == OWN_SKILL)
        sparkle(*m_Table, "2chselect/fx_skill_up", m_SkillLvSprite->bounds().centre());
    else
        sparkle(*m_Table, "2chselect/fx_skill_change", BLOCK_ORIGINS[SECOND_SKILL] + ICON_CENTRE);
}

bool SelectScene::paySkill(SkillBlock block) {
    const int hero = m_Player.getType();
    // The own skill has no tutorial step, so there is nothing to group with the purchase.
    if (block == OWN_SKILL)
        return buySkillLevel(hero);
    // Spans the purchase and the tutorial step, which is reached only if the purchase succeeded.
    const Store::Transaction purchase(store());
    if (!buySecondSkill(hero))
        return false;
    finishTuto(TUTO_BUY_SKILL);
    return true;
}

} // namespace velmora
