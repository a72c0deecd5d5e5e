/*
 * Computes the damage of one landed strike and lists the skills that came into play. The striker's
 * skill and combo add to the stat, the struck fighter's skill scales the sum, and defence comes
 * off last.
 */
#include "rules/Hit.h"

#include "rules/GameData.h"
#include "rules/SkillData.h"

namespace velmora {
namespace {

int levelOf(const Stance& stance) {
    return stance.fighter.levelOf(stance.skill);
}

float valueOf(const Stance& stance) {
    return skillData(stance.skill).valueAt(levelOf(stance));
}

} // namespace

Hit resolveHit(const Stance& striker, const Stance& struck, int combo) {
    const bool tied = striker.card == struck.card;
    const float stat = striker.fighter.statOf(striker.card);
    const float defence = struck.fighter.m_Defence;
    Hit hit;

    float bonus = 0;
    if (striker.skill == SKILL_CHARGE) {
        // Adding the defence here cancels its deduction below: a charged strike pierces armour.
        bonus = valueOf(striker) * stat + defence;
        hit.modifiers.push_back({SKILL_CHARGE, levelOf(striker), true});
    } else if (striker.skill == SKILL_COUNTER && tied) {
        // Counter draws on the opponent's stat only when both brought the same card; at level 1 an
        // opposing 40 adds 20.
        bonus = skillData(SKILL_COUNTER).value2At(levelOf(striker)) * struck.fighter.statOf(struck.card);
        hit.modifiers.push_back({SKILL_COUNTER, levelOf(striker), true});
    }
    bonus += GameData::ComboDMG(stat, combo);

    float factor = 1;
    // The factor applies before defence is deducted: a stat of 40 halved against a defence of 5
    // leaves 15.
    if (struck.skill == SKILL_ARMOR || (struck.skill == SKILL_COUNTER && tied)) {
        factor = valueOf(struck);
        hit.modifiers.push_back({struck.skill, levelOf(struck), false});
    }

    // Surprise Attack rests on the average stat alone, so card, combo bonus, factor and defence
    // drop out.
    hit.damage = striker.skill == SKILL_SURPRISE ? GameData::Damage(striker.fighter.averageStat() * valueOf(striker), 0)
                                                 : GameData::Damage((stat + bonus) * factor, defence);
    return hit;
}

} // namespace velmora
