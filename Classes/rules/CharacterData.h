#pragma once

#include "rules/Constants.h"

#include <array>

namespace velmora {

/// A fighter type, which a hero and the monster of the same number share.
struct CharacterData {
    const char* name; ///< The class, such as "Archer".
    float hpBase;     ///< An opponent's hit points come from this, a hero's from `hp`.
    float defence;
    float hp;
    float atk;
    float gad;
    float mag;
    SkillId skillNum;                   ///< The own skill.
    std::array<CardGrade, 3> cardGrade; ///< Attack, magic, guard.
    CardKind classKind;                 ///< What the shield card counts as in a clash.
};

/// Indexed by fighter type.
extern const std::array<CharacterData, HERO_COUNT> g_CharacterData;

} // namespace velmora
