#include "rules/CharacterData.h"

namespace velmora {

// name, hpBase, defence, hp, atk, gad, mag, skillNum, cardGrade, classKind
const std::array<CharacterData, HERO_COUNT> g_CharacterData{{
    {"Warrior", 30, 7, 230, 31, 41, 15, SKILL_SHIELD, {GRADE_MIDDLE, GRADE_PLAIN, GRADE_HIGH}, CARD_GAD},
    {"Archer", 30, 5, 200, 35, 35, 35, SKILL_SURPRISE, {GRADE_MIDDLE, GRADE_MIDDLE, GRADE_MIDDLE}, CARD_ATK},
    {"Magician", 30, 3, 170, 23, 39, 61, SKILL_RELOAD, {GRADE_PLAIN, GRADE_HIGH, GRADE_MIDDLE}, CARD_MAG},
    {"Pikeman", 25, 2, 155, 79, 31, 22, SKILL_CHARGE, {GRADE_HIGH, GRADE_PLAIN, GRADE_MIDDLE}, CARD_ATK},
    {"Wizard", 25, 4, 185, 24, 39, 51, SKILL_SHIELD, {GRADE_PLAIN, GRADE_HIGH, GRADE_MIDDLE}, CARD_MAG},
    {"Ranger", 25, 3, 170, 60, 41, 22, SKILL_DOUBLE, {GRADE_HIGH, GRADE_PLAIN, GRADE_MIDDLE}, CARD_ATK},
    {"Priest", 30, 8, 245, 16, 29, 33, SKILL_HEAL, {GRADE_PLAIN, GRADE_HIGH, GRADE_MIDDLE}, CARD_MAG},
    {"Sorcerer", 35, 6, 215, 30, 23, 43, SKILL_COUNTER, {GRADE_MIDDLE, GRADE_HIGH, GRADE_PLAIN}, CARD_GAD},
    {"Gradiater", 50, 9, 260, 20, 32, 17, SKILL_ARMOR, {GRADE_MIDDLE, GRADE_PLAIN, GRADE_HIGH}, CARD_GAD},
    {"Warlock", 20, 2, 155, 38, 18, 77, SKILL_CHARGE, {GRADE_MIDDLE, GRADE_HIGH, GRADE_PLAIN}, CARD_MAG},
}};

} // namespace velmora
