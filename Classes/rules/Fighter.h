#pragma once

#include "rules/Constants.h"

#include <array>

namespace velmora {

/// How many cards of each kind a hand holds.
struct Hand {
    int atk = 0;
    int mag = 0;
    int gad = 0;

    bool operator==(const Hand&) const = default;
};

/// What the hero and the opponent have in common: stats grown from a row of `g_CharacterData`, two skills, a hand, and
/// the cards placed in the current set. The battle works on the fields directly.
class Fighter {
public:
    virtual ~Fighter() = default;

    int getType() const { return m_Type; }

    /// Grows the stats to `m_Level` and fills the hit points. It grows from the current values, so call it once.
    void Lvup();
    /// Sets the level of the own skill, the second skill (or SKILL_NONE), and the full cooldowns that follow from them.
    void setSkills(int ownLevel, SkillId second);
    /// The level at which the fighter uses one of its two skills.
    int levelOf(SkillId skill) const { return skill == m_SkillNum ? m_SkillLv : SECOND_SKILL_LEVEL; }

    /// The hit points left, in whole percent.
    int getHP() const;
    /// Takes `amount` off the hit points, which may go below zero.
    void getDamage(int amount);
    bool isDown() const { return m_HP < 1; }

    /// The stat that an attack, magic or guard card strikes with; 0 for any other kind.
    float statOf(CardKind kind) const;
    /// What a Surprise Attack is measured by.
    float averageStat() const { return (m_ATK + m_GAD + m_MAG) / 3; }
    /// The grade of an attack, magic or guard card.
    CardGrade gradeOf(CardKind kind) const { return m_CardGrade.at(kind - CARD_ATK); }

    Hand hand() const { return {m_AtkCount, m_MagCount, m_GadCount}; }
    /// Adds cards to the hand.
    virtual void setCard(int atk, int mag, int gad);
    /// Adds `CardNum` random cards to the hand, or the fixed hand while the tutorial has not begun.
    virtual void setRandomDec() = 0;
    /// The Reload skill: a new hand in place of the old one. The cards already placed stay.
    void redrawHand();
    /// Empties the hand and the slots for a new card set.
    void DecReset();
    /// Puts a card on a position of the set and takes it from the hand. The shield card costs no card.
    void placeCard(int slot, CardKind kind);

    int m_Type;
    int m_Level = 1;
    int m_LevelBonus; ///< Levels that the fighter grows beyond `m_Level`.

    float m_HP;
    float m_MaxHP;
    float m_Defence;
    float m_ATK;
    float m_GAD;
    float m_MAG;

    SkillId m_SkillNum;
    SkillId m_Skill2Num = SKILL_NONE;
    int m_SkillLv = 1;
    int m_SkillCool = 0; ///< The full cooldowns, in placed cards.
    int m_Skill2Cool = NO_SKILL_COOLDOWN;

    CardKind m_BaseCard;                  ///< What the shield card counts as in a clash.
    std::array<CardGrade, 3> m_CardGrade; ///< Attack, magic, guard.
    int m_AtkCount = 0;
    int m_MagCount = 0;
    int m_GadCount = 0;
    std::array<CardKind, FULL_SET_SIZE> m_CardSlot{};

protected:
    Fighter(int type, float hitPoints, int levelBonus);

    /// The cards in hand of an attack, magic or guard kind.
    int& countOf(CardKind kind);

    static Hand drawHand(int cards);

private:
    void discardHand();
};

} // namespace velmora
