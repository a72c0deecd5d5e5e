#pragma once

#include "rules/Constants.h"

#include <array>

// What one screen tells the next. None of it is saved, and only the main thread touches it.

namespace velmora {

/// A hero's standing in a charge run.
enum ChargeHeroState : int { CHARGE_LOCKED, CHARGE_READY, CHARGE_BEATEN };

/// As `ChargeType`: no opponent is waiting, so one is drawn.
inline constexpr int CHARGE_RANDOM_OPPONENT = 10;

extern int m_SelectChapter;  ///< The chapter chosen on the chapter map, 1-10.
extern int EventIndex;       ///< The stage's position in its chapter, from 1; the stage count on the boss stage.
extern int BattleStage;      ///< The stage's running number over all chapters and endings.
extern int EnemyType;        ///< The stage's fighter type.
extern int EnemyLevel;       ///< The level of that fighter.
extern int BattleMapType;    ///< The background, 1-5.
extern Gimmick GimikType;    ///< The gimmick of the coming battle.
extern MatchGrade PlayerWin; ///< How the last campaign match ended.
extern float SurHP;          ///< The hero's hit points, carried between survival or charge duels.

extern std::array<ChargeHeroState, HERO_COUNT> ChargeState;
extern int ChargePlayer; ///< The hero now fighting.
extern int ChargeType;   ///< The waiting opponent's type, or CHARGE_RANDOM_OPPONENT.
extern float ChargeHP;   ///< The waiting opponent's hit points; 0 for full.
extern int ChargeMode;   ///< The wins of this run.

extern int CardNum;     ///< Cards per hand in this battle.
extern int BattleCount; ///< Cards per set in this battle.

/// Forgets the charge run.
void resetChargeRun();

} // namespace velmora
