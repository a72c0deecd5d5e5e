/*
 * Holds the state shared by both sides of a battle: stats, skills, the hand and the placed cards.
 * The constructor copies the base row, Lvup grows it, and setSkills derives the cooldowns from the
 * skill levels. The hand is three counters that setCard adds to and placeCard takes from.
 */
#include "rules/Fighter.h"

#include "engine/platform/System.h"
#include "rules/CharacterData.h"
#include "rules/GameData.h"
#include "rules/SkillData.h"

namespace velmora {

Fighter::Fighter(int type, float hitPoints, int levelBonus)
    : m_Type(type), m_LevelBonus(levelBonus), m_HP(hitPoints), m_MaxHP(hitPoints) {
    // A type outside 0-9 throws here, as the lookup is checked.
    const CharacterData& row = g_CharacterData.at(type);
    m_Defence = row.defence;
    m_ATK = row.atk;
    m_GAD = row.gad;
    m_MAG = row.mag;
    m_SkillNum = row.skillNum;
    m_BaseCard = row.classKind;
    m_CardGrade = row.cardGrade;
}

void Fighter::Lvup() {
    const auto grow = [level = m_Level + m_LevelBonus](StatKind kind, float& stat) {
        // The stat loses its fraction before it enters the formula, so 35.9 counts as 35.
        stat = GameData::STAT(kind, level, static_cast<int>(stat));
    };
    grow(STAT_HP, m_HP);
    grow(STAT_DEFENCE, m_Defence);
    grow(STAT_ATK, m_ATK);
    grow(STAT_GAD, m_GAD);
    grow(STAT_MAG, m_MAG);
    // Follows the growth of m_HP, so the fighter starts with full hit points.
    m_MaxHP = m_HP;
}

void Fighter::setSkills(int ownLevel, SkillId second) {
    m_SkillLv = ownLevel;
    m_SkillCool = skillData(m_SkillNum).cooldownAt(ownLevel);
    m_Skill2Num = second;
    m_Skill2Cool = second == SKILL_NONE ? NO_SKILL_COOLDOWN : skillData(second).cooldownAt(SECOND_SKILL_LEVEL);
}

int Fighter::getHP() const {
    // Cuts off the fraction: 199 of 200 gives 99, and 1 of 230 gives 0 although isDown is still
    // false.
    return static_cast<int>(m_HP * 100 / m_MaxHP);
}

void Fighter::getDamage(int amount) {
    m_HP -= static_cast<float>(amount);
}

float Fighter::statOf(CardKind kind) const {
    switch (kind) {
    case CARD_ATK:
        return m_ATK;
    case CARD_MAG:
        return m_MAG;
    case CARD_GAD:
        return m_GAD;
    default:
        return 0;
    }
}

void Fighter::setCard(int atk, int mag, int gad) {
    m_AtkCount += atk;
    m_MagCount += mag;
    m_GadCount += gad;
}

void Fighter::redrawHand() {
    // setRandomDec adds to the hand, so the old cards have to go first.
    discardHand();
    setRandomDec();
}

void Fighter::DecReset() {
    discardHand();
    m_CardSlot.fill(CARD_NONE);
}

void Fighter::placeCard(int slot, CardKind kind) {
    m_CardSlot.at(slot) = kind;
    // The shield card has no counter, and countOf would throw for it.
    if (kind != CARD_SKL)
        --countOf(kind);
}

int& Fighter::countOf(CardKind kind) {
    // The array is temporary, but its pointers lead to members, so the returned reference stays
    // valid. CARD_NONE and CARD_SKL fall outside the array and throw.
    return *std::array{&m_AtkCount, &m_MagCount, &m_GadCount}.at(kind - CARD_ATK);
}

Hand Fighter::drawHand(int cards) {
    std::array<int, 3> counts{};
    // Each card is drawn on its own, so a hand may hold a single kind.
    for (int card = 0; card < cards; ++card)
        ++counts.at(engine::randomInt(0, 2));
    return {counts[0], counts[1], counts[2]};
}

void Fighter::discardHand() {
    m_AtkCount = m_MagCount = m_GadCount = 0;
}

} // namespace velmora
