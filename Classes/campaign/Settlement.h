#pragma once

#include "rules/Constants.h"

#include <optional>

namespace velmora {

/// Where a finished battle leaves the player, which decides the ways on.
enum class Standing {
    StageWon,
    StageLost,
    CampaignComplete,
    RunGoesOn, ///< Charge mode has another duel to offer.
    RunOver,
};

/// A reward of nothing is still shown; a currency that does not apply is not.
struct Reward {
    std::optional<int> gold{};
    std::optional<int> vesks{};
};

/// What a battle came to and what was paid for it.
struct Settlement {
    BattleType m_BattleType = BATTLE_CAMPAIGN;
    BattleResult m_Result = RESULT_LOSE;
    Standing m_Standing = Standing::RunOver;
    /// The stage, or the duel of the run.
    int m_ShownNumber = 0;
    /// The wins that a charge run was aiming for, before a record raised them.
    int m_ChargeTarget = 0;
    Reward m_Reward{};

    bool won() const { return m_Result == RESULT_WIN; }
};

/// Settles a won campaign match as it is won, inside the caller's transaction, so that a kill cannot save the win
/// without its pay. The result screen then shows this settlement and pays nothing more.
void settleWinNow();
/// The settlement made at the win, once; otherwise one made now. A campaign win's score goes to the host from here.
Settlement takeSettlement();
/// Drops a settlement that no result screen has shown.
void forgetSettlement();

} // namespace velmora
