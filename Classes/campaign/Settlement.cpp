#include "campaign/Settlement.h"

#include "campaign/Campaign.h"
#include "engine/platform/Log.h"
#include "engine/store/Store.h"
#include "rules/GameData.h"
#include "services/GameSharing.h"
#include "state/DataManager.h"
#include "state/HandOver.h"

namespace velmora {

namespace {

constexpr int BOSS_VESKS = 10;
constexpr int SURVIVAL_VESKS = 1;
constexpr int SURVIVAL_WINS_FOR_VESK = 6;
constexpr int SURVIVAL_WINS_FOR_ACHIEVEMENT = 10;
constexpr int CHARGE_GOLD_PER_WIN = 300;
constexpr int CHARGE_RECORD_VESKS = 20;

Settlement settleCampaign(const DataManager& data) {
    Settlement paid{.type = BATTLE_CAMPAIGN, .won = data.getStageResult() == RESULT_WIN, .shownNumber = BattleStage};
    // Only a fallen boss leaves a single stage open after a win.
    if (paid.won && data.getUnlockStage() == 1)
        paid.vesks = BOSS_VESKS;
    else
        paid.gold = GameData::StageResult(BattleStage, PlayerWin);

    if (paid.won) {
        paid.standing = isEndingOwed() ? Standing::CampaignComplete : Standing::StageWon;
        GameSharing::SubmitScore(BattleStage, LEADERBOARD_CAMPAIGN);
    } else {
        paid.standing = Standing::StageLost;
    }
    return paid;
}

Settlement settleSurvival(DataManager& data) {
    Settlement paid{
        .type = BATTLE_SURVIVAL, .won = data.getSurResult() == RESULT_WIN, .shownNumber = data.getSurStage()};
    const int wins = paid.shownNumber - 1;
    paid.gold = GameData::SurResult(wins);
    if (wins >= SURVIVAL_WINS_FOR_VESK)
        paid.vesks = SURVIVAL_VESKS;

    GameSharing::SubmitScore(wins, LEADERBOARD_SURVIVAL);
    if (wins == SURVIVAL_WINS_FOR_ACHIEVEMENT)
        GameSharing::UnlockAchivement(ACHI_SURVIVAL);
    data.resetSur();
    return paid;
}

Settlement settleChargeWin(DataManager& data) {
    Settlement paid{.type = BATTLE_CHARGE, .won = true, .shownNumber = ChargeMode, .chargeTarget = data.getChargeMAX()};
    if (ChargeMode == paid.chargeTarget) {
        paid.vesks = CHARGE_RECORD_VESKS;
        data.setChargeMAX(paid.chargeTarget + 1);
        GameSharing::UnlockAchivement(ACHI_CHARGE_RECORD);
        GameSharing::SubmitScore(data.getChargeMAX(), LEADERBOARD_CHARGE);
    } else {
        paid.gold = ChargeMode * CHARGE_GOLD_PER_WIN;
        paid.standing = Standing::RunGoesOn;
    }
    engine::log::debug("ChargeMode : {} / {}", ChargeMode, data.getChargeMAX());
    return paid;
}

Settlement settleChargeLoss(const DataManager& data) {
    Settlement paid{.type = BATTLE_CHARGE, .shownNumber = ChargeMode + 1, .chargeTarget = data.getChargeMAX()};
    for (int hero = 0; hero < HERO_COUNT; ++hero) {
        engine::log::debug("Charge {}: {}", hero, static_cast<int>(ChargeState[hero]));
        if (ChargeState[hero] == CHARGE_READY)
            paid.standing = Standing::RunGoesOn;
    }
    return paid;
}

Settlement settleByType(DataManager& data) {
    switch (data.getBattleType()) {
    case BATTLE_SURVIVAL:
        return settleSurvival(data);
    case BATTLE_CHARGE:
        return data.getChargeResult() == RESULT_WIN ? settleChargeWin(data) : settleChargeLoss(data);
    default:
        return settleCampaign(data);
    }
}

} // namespace

Settlement settleBattle() {
    DataManager& data = *DataManager::get_instance();
    const engine::Store::Transaction together(engine::store());
    const Settlement paid = settleByType(data);
    if (paid.vesks)
        data.addVesk(*paid.vesks);
    if (paid.gold)
        data.addGold(*paid.gold);
    return paid;
}

} // namespace velmora
