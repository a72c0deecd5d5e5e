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

/// What a battle came to and what was paid for it.
struct Settlement {
    BattleType type = BATTLE_CAMPAIGN;
    bool won = false;
    Standing standing = Standing::RunOver;
    /// The stage, or the duel of the run.
    int shownNumber = 0;
    /// The wins that a charge run was aiming for, before a record raised them.
    int chargeTarget = 0;
    /// A reward of nothing is still shown; one that does not apply is not.
    std::optional<int> gold{};
    std::optional<int> vesks{};
};

/// Pays for the battle that has just ended, stores what follows from it and reports scores and achievements to the
/// host. Each call pays again.
Settlement settleBattle();

} // namespace velmora
