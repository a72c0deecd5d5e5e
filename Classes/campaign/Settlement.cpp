/*
 * Works out the result and the pay of the battle just fought, by mode, and books them in one store
 * transaction. The settle functions take their numbers from DataManager and from shared state such
 * as BattleStage and ChargeMode. A win settled early waits in settledAtWin until takeSettlement
 * hands it over and empties it, so that it is not paid twice.
 */
#include "campaign/Settlement.h"

#include "campaign/Campaign.h"
#include "engine/platform/Log.h"
#include "engine/store/Store.h"
#include "rules/GameData.h"
#include "services/GameSharing.h"
#include "state/DataManager.h"
#include "state/HandOver.h"

#include <algorithm>
#include <utility>

namespace velmora {

namespace {

constexpr int BOSS_VESKS = 10;
constexpr int SURVIVAL_VESKS = 1;
constexpr int SURVIVAL_WINS_FOR_VESK = 6;
constexpr int SURVIVAL_WINS_FOR_ACHIEVEMENT = 10;
constexpr int CHARGE_GOLD_PER_WIN = 300;
constexpr int CHARGE_RECORD_VESKS = 20;

Settlement settleCampaign(const DataManager& data) {
    Settlement paid{.m_BattleType = BATTLE_CAMPAIGN, .m_Result = data.getStageResult(), .m_ShownNumber = BattleStage};
    // Only a fallen boss leaves a single stage open after a win.
    if (paid.won() && data.getUnlockStage() == 1)
        paid.m_Reward.vesks = BOSS_VESKS;
    else
        paid.m_Reward.gold = GameData::StageResult(BattleStage, PlayerWin);

    // The ending is considered only after a win, so a loss can never report a complete campaign.
    paid.m_Standing = !paid.won()      ? Standing::StageLost
                      : isEndingOwed() ? Standing::CampaignComplete
                                       : Standing::StageWon;
    return paid;
}

Settlement settleSurvival(DataManager& data) {
    Settlement paid{
        .m_BattleType = BATTLE_SURVIVAL, .m_Result = data.getSurResult(), .m_ShownNumber = data.getSurStage()};
    // The run ended on the number shown, so that one is not a win. Ending on 7 gives 6 wins, just
    // enough for the vesk, and a number of 0 still gives 0 wins.
    const int wins = std::max(paid.m_ShownNumber - 1, 0);
    paid.m_Reward.gold = GameData::SurResult(wins);
    if (wins >= SURVIVAL_WINS_FOR_VESK)
        paid.m_Reward.vesks = SURVIVAL_VESKS;

    GameSharing::SubmitScore(wins, LEADERBOARD_SURVIVAL);
    if (wins == SURVIVAL_WINS_FOR_ACHIEVEMENT)
        GameSharing::UnlockAchivement(ACHI_SURVIVAL);
    // Comes last, since the stage number and the result above are read from the run that this
    // resets.
    data.resetSur();
    return paid;
}

Settlement settleChargeWin(DataManager& data) {
    Settlement paid{.m_BattleType = BATTLE_CHARGE,
                    .m_Result = RESULT_WIN,
                    .m_ShownNumber = ChargeMode,
                    .m_ChargeTarget = data.getChargeMAX()};
    // With a target of 5, the third win pays 900 gold and the run goes on. The fifth pays 20
    // vesks, raises the target to 6 and ends the run, while the board still shows 5/5 because
    // m_ChargeTarget was read before.
    if (ChargeMode == paid.m_ChargeTarget) {
        paid.m_Reward.vesks = CHARGE_RECORD_VESKS;
        data.setChargeMAX(paid.m_ChargeTarget + 1);
        GameSharing::UnlockAchivement(ACHI_CHARGE_RECORD);
        GameSharing::SubmitScore(data.getChargeMAX(), LEADERBOARD_CHARGE);
    } else {
        paid.m_Reward.gold = ChargeMode * CHARGE_GOLD_PER_WIN;
        paid.m_Standing = Standing::RunGoesOn;
    }
    engine::log::debug("ChargeMode : {} / {}", ChargeMode, data.getChargeMAX());
    return paid;
}

Settlement settleChargeLoss(const DataManager& data) {
    // ChargeMode counts the duels won, so after two wins the lost duel is number 3. The result
    // stays at its default, a loss, and the run goes on if at least one hero is still ready.
    Settlement paid{
        .m_BattleType = BATTLE_CHARGE, .m_ShownNumber = ChargeMode + 1, .m_ChargeTarget = data.getChargeMAX()};
    for (int hero = 0; hero < HERO_COUNT; ++hero) {
        engine::log::debug("Charge {}: {}", hero, static_cast<int>(ChargeState[hero]));
        if (ChargeState[hero] == CHARGE_READY)
            paid.m_Standing = Standing::RunGoesOn;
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

/// Pays for the battle that has just ended, stores what follows from it and reports a run's scores and achievements to
/// the host. Each call pays again.
Settlement settleBattle() {
    DataManager& data = *DataManager::get_instance();
    // Opened before settleByType because that already writes, by raising the charge target or
    // resetting the survival run. Those changes and the pay belong together.
    const engine::Store::Transaction together(engine::store());
    const Settlement paid = settleByType(data);
    if (paid.m_Reward.vesks)
        data.addVesk(*paid.m_Reward.vesks);
    if (paid.m_Reward.gold)
        data.addGold(*paid.m_Reward.gold);
    return paid;
}

/// Only the main thread touches it.
std::optional<Settlement> settledAtWin;

} // namespace

void settleWinNow() {
    settledAtWin = settleBattle();
}

Settlement takeSettlement() {
    const Settlement paid = settledAtWin ? *std::exchange(settledAtWin, std::nullopt) : settleBattle();
    // The board hears of a campaign win from the result screen, however early the win was paid.
    if (paid.m_BattleType == BATTLE_CAMPAIGN && paid.won())
        GameSharing::SubmitScore(paid.m_ShownNumber, LEADERBOARD_CAMPAIGN);
    return paid;
}

void forgetSettlement() {
    settledAtWin.reset();
}

} // namespace velmora
