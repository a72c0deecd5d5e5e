/*
 * Defines the variables through which screens pass on the coming battle and the charge run, with
 * their values at program start.
 */
#include "state/HandOver.h"

namespace velmora {

int m_SelectChapter = 0;
int EventIndex = 0;
int BattleStage = 0;
int EnemyType = 0;
int EnemyLevel = 0;
int BattleMapType = 0;
Gimmick GimikType = GIMMICK_NONE;
MatchGrade PlayerWin = PLAYERWIN_WON;
float SurHP = 0;

// Empty braces set each hero to 0, which is CHARGE_LOCKED, as resetChargeRun does.
std::array<ChargeHeroState, HERO_COUNT> ChargeState{};
int ChargePlayer = 0;
int ChargeType = CHARGE_RANDOM_OPPONENT;
float ChargeHP = 0;
int ChargeMode = 0;

int CardNum = FULL_HAND_SIZE;
int BattleCount = FULL_SET_SIZE;

void resetChargeRun() {
    ChargeState.fill(CHARGE_LOCKED);
    ChargePlayer = 0;
    ChargeType = CHARGE_RANDOM_OPPONENT;
    ChargeHP = 0;
    ChargeMode = 0;
}

} // namespace velmora
