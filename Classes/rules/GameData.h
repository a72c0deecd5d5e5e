#pragma once

#include "rules/Constants.h"

namespace velmora {

enum StatKind : int { STAT_HP = 1, STAT_DEFENCE, STAT_ATK, STAT_GAD, STAT_MAG };

/// The formulas of the game, as pure functions. Their results are shown to the player and compared with thresholds, so
/// the precision of each step is part of the rule.
class GameData {
public:
    /// What is left of an attack after defence. A defence above the attack still costs one hit point.
    static float Damage(float attack, float defence);
    /// An opponent's hit points before it grows with its level.
    static float HP(float hpBase);
    /// A stat grown from `base` to `level`.
    static float STAT(StatKind kind, int level, int base);
    /// The bonus on a strike for the combo steps already reached.
    static float ComboDMG(float damage, int combo);

    /// Gold paid for a campaign stage, by its running number.
    static int StageResult(int stage, MatchGrade grade);
    /// Gold paid for the duels won in a survival run.
    static int SurResult(int stages);
    /// Gold asked for raising the account level from `level`.
    static int LvupPrice(int level);
    /// Vesks asked for raising a hero's own skill from `level`.
    static int SkupPrice(int level);
};

} // namespace velmora
