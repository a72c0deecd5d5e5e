/*
 * Fills the hero card and fills it again whenever the player browses or buys something.
 * createTable1 drops the old nodes, loads the hero and the prices from the save, and then has the
 * buttons, figures and skills made from them. Only after that can it set which buttons are enabled
 * and whether the lock shows.
 */
#include "hero/SelectScene.h"

#include "engine/platform/Log.h"
#include "engine/ui/Menu.h"
#include "rules/GameData.h"
#include "rules/LabelData.h"
#include "services/SoundManager.h"
#include "state/Progress.h"
#include "ui/Widgets.h"

#include <array>

namespace velmora {

using namespace engine;

namespace {

// Pairs a stat with its place on the card. The pointer to member lets one loop print all five.
struct StatPlace {
    float Fighter::*stat;
    Vec2 at;
};

constexpr std::array<StatPlace, 5> STATS{{
    {&Fighter::m_HP, {234, 212}},
    {&Fighter::m_Defence, {242, 184}},
    {&Fighter::m_ATK, {234, 122}},
    {&Fighter::m_MAG, {234, 86}},
    {&Fighter::m_GAD, {234, 50}},
}};

struct Arrow {
    const char* stem;
    Vec2 at;
    int step;
};

constexpr std::array<Arrow, 2> ARROWS{{
    {"2chselect/b_arrow1", {4, 132}, -1},
    {"2chselect/b_arrow2", {598, 132}, 1},
}};

} // namespace

void SelectScene::createTable1(int hero, bool sound) {
    if (sound)
        SoundManager::PlaySound(SOUND_BUTTON);
    // The members still refer to the old buttons until the create calls replace them, so
    // refreshButtons has to wait until after createSkillTable.
    m_Table->removeChildren();
    m_Player = Player::fromSave(hero);
    m_LvupPrice = GameData::LvupPrice(m_Player.m_Level);
    m_SkupPrice = GameData::SkupPrice(m_Player.m_SkillLv);

    createCardButtons();
    createStats();
    log::debug("check1");
    createSkillTable();
    log::debug("check2");
    refreshButtons();
    showLock();
    // Hero n joins with chapter n, so showing a hero whose chapter is cleared counts as the look
    // at the new ally.
    if (m_DataManager->getChapter(hero) == CHAPTER_CLEARED)
        finishTuto(TUTO_BROWSE_HEROES);
    log::debug("check3");
    RemoveUnUse();
}

void SelectScene::createCardButtons() {
    const Ref<Menu> buttons = m_Table->add(menu(), 1);
    const TutorialStep step = m_DataManager->getTuto();
    for (const Arrow& arrow : ARROWS) {
        // Adding HERO_COUNT keeps the sum from going negative: left of hero 0 is (0 - 1 + 10) % 10
        // = 9, and right of hero 9 is 20 % 10 = 0.
        const int neighbour = (m_Player.getType() + arrow.step + HERO_COUNT) % HERO_COUNT;
        const auto browse = [this, neighbour] { createTable1(neighbour, true); };
        // The step is read when the card is built, so the arrows come back with the first rebuild
        // after these two steps are done.
        buttons->add(pushButton(arrow.stem, browse), corner(arrow.at))
            ->setEnabled(step != TUTO_BUY_SKILL && step != TUTO_LEVEL_UP);
    }
    m_LvupBtn = buttons->add(lockableButton(localised("2chselect/b_lvup"), [this] { doLvup(); }), corner({16, 16}));
}

void SelectScene::createStats() {
    const int hero = m_Player.getType();
    m_CharSprite = m_Table->add(sprite(heroImage(hero)), {{116, 56}, anchor::Bottom});
    m_Table->add(numberLabel(goldText(m_LvupPrice)), corner({20, 70}));
    m_Table->add(numberLabel(std::to_string(m_Player.m_Level)), corner({62, 238}))->color = COLOR_GOLD;
    const std::string name = localised(fmt::format("2chselect/char{}_name.png", hero));
    m_Table->add(sprite(name), corner({112, 236}))->color = COLOR_GOLD;
    // Rounds to a whole number and pads it on the right to three places.
    for (const auto& [stat, at] : STATS)
        m_Table->add(numberLabel(fmt::format("{:<3.0f}", m_Player.*stat)), corner(at));
}

void SelectScene::showLock() {
    const bool locked = !isHeroUnlocked(m_Player.getType());
    // Locked heroes can be looked at but not taken along.
    m_NextBtn->setEnabled(!locked);
    m_LockSprite->visible = locked;
    m_LockLabel->setText(locked ? unlockHint(m_Player.getType()) : "");
}

// Runs at every build and again on each tick, so a changed balance shows without a rebuild.
void SelectScene::refreshButtons() {
    m_LvupBtn->setEnabled(canLvup());
    m_SkupBtn->setEnabled(canBuySkill(OWN_SKILL));
    m_Skill2Btn->setEnabled(canBuySkill(SECOND_SKILL));
}

} // namespace velmora
