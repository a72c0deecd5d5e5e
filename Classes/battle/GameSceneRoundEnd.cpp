#include "battle/GameScene.h"

#include "campaign/Settlement.h"
#include "engine/store/Store.h"
#include "services/GameSharing.h"
#include "state/DataManager.h"
#include "state/HandOver.h"

using namespace engine;

namespace velmora {
namespace {

constexpr float ROUND_END_SECONDS = frameTime(FRAME_LOSE_0, FRAME_LOSE_1);
constexpr float DRAW_FRAME_SECONDS = 0.1F;
constexpr float DRAW_SECONDS = 0.4F;
constexpr int LAST_TEAM_INDEX = HERO_COUNT - 1;

/// The highest-numbered hero who may still fight; the present one when nobody may.
int nextChargeHero() {
    for (int hero = HERO_COUNT - 1; hero >= 0; --hero) {
        if (ChargeState.at(hero) == CHARGE_READY)
            return hero;
    }
    return ChargePlayer;
}

} // namespace

void GameScene::Win() {
    if (!scoreRound(SIDE_PLAYER))
        return;

    if (m_BattleType != BATTLE_CAMPAIGN) {
        SurHP = m_Player.m_HP;
        return;
    }
    const Store::Transaction together(store());
    recordStageWin();
    if (m_Sides[SIDE_PLAYER].wins == ROUNDS_TO_WIN) {
        if (m_Sides[SIDE_ENEMY].wins == 0)
            checkQuest(QuestEvent::MatchWonClean);
        checkQuest(QuestEvent::MatchWon);
    }
}

void GameScene::Lose() {
    if (!scoreRound(SIDE_ENEMY))
        return;

    if (m_BattleType != BATTLE_CAMPAIGN)
        SurHP = m_Player.m_MaxHP;
    else if (!m_TeamBattle)
        PlayerWin = m_Sides[SIDE_PLAYER].wins > 0 ? PLAYERWIN_LOST_ONE : PLAYERWIN_LOST_NONE;
    else if (m_TeamIndex == LAST_TEAM_INDEX)
        PlayerWin = PLAYERWIN_LOST_NONE;
}

/// Both fell in the first round. The campaign gives each a round, so that the next one decides.
void GameScene::Draw() {
    if (m_BattleType != BATTLE_CAMPAIGN) {
        Lose();
        return;
    }
    for (SideState& own : m_Sides) {
        own.body->perform(own.body->pose({{"lose_0", DRAW_FRAME_SECONDS}, {"lose_1", DRAW_FRAME_SECONDS}}));
        ++own.wins;
    }
    after(DRAW_SECONDS, [this] { pop_retry(); });
}

/// Plays the end of the round and schedules what follows it. Answers whether that round has decided the match.
bool GameScene::scoreRound(Side winner) {
    FighterSprite& standing = *m_Sides[winner].body;
    FighterSprite& fallen = *m_Sides[opposite(winner)].body;
    standing.perform(standing.pose({{"win_0", FRAME_WIN_0}, {"win_1", FRAME_WIN_1}, {"idle_0", FRAME_IDLE}}));
    fallen.perform(fallen.pose({{"lose_0", FRAME_LOSE_0}, {"lose_1", FRAME_LOSE_1}}));

    if (++m_Sides[winner].wins == ROUNDS_TO_WIN) {
        m_GameState = GAME_STATE_MATCH_OVER;
    } else if (isBestOfThree()) {
        after(ROUND_END_SECONDS, [this] { pop_retry(); });
        return false;
    }
    lightWinMark(winner);
    after(ROUND_END_SECONDS, [this, winner] { doResult(winner == SIDE_PLAYER ? RESULT_WIN : RESULT_LOSE); });
    return true;
}

/// Opens the next stage or, after a boss, clears the chapter, and pays for the win. The caller groups these writes.
void GameScene::recordStageWin() const {
    DataManager& data = *DataManager::get_instance();
    if (isBossStage()) {
        data.setUnlockStage(1);
        data.setChapter(m_SelectChapter, CHAPTER_CLEARED);
        GameSharing::UnlockAchivement(m_StageRow);
    } else if (data.getUnlockStage() == EventIndex) {
        data.setUnlockStage(EventIndex + 1);
    }
    data.setStageResult(RESULT_WIN);
    settleWinNow();
}

void GameScene::doResult(BattleResult result) {
    for (SideState& own : m_Sides)
        own.wins = 0;

    if (m_BattleType == BATTLE_SURVIVAL)
        endSurvivalDuel(result);
    else if (m_BattleType == BATTLE_CHARGE)
        endChargeDuel(result);
    else
        endCampaignMatch(result);
}

void GameScene::endCampaignMatch(BattleResult result) {
    if (m_TeamBattle && result == RESULT_LOSE && m_TeamIndex < LAST_TEAM_INDEX) {
        if (!m_Enemy.isDown()) {
            bringNextHero();
            return;
        }
        // The hero took the boss down too, and others still stand.
        result = RESULT_WIN;
        const Store::Transaction together(store());
        recordStageWin();
    }
    // A win was stored with what it pays.
    if (result != RESULT_WIN)
        DataManager::get_instance()->setStageResult(result);
    goTo(ScreenId::Result);
}

/// The boss keeps its wounds, its cooldowns and its combo.
void GameScene::bringNextHero() {
    ++m_TeamIndex;
    m_Player = Player::fromSave((DataManager::get_instance()->getPlayerType() + m_TeamIndex) % HERO_COUNT);
    refillCooldowns(SIDE_PLAYER);
    m_RoundNo = 1;
    rollGimmick();
    startRound();
}

void GameScene::endSurvivalDuel(BattleResult result) {
    DataManager::get_instance()->setSurResult(result);
    if (result == RESULT_WIN)
        bringNextOpponent();
    else if (m_ContinueUsed)
        goTo(ScreenId::Result);
    else
        LoadContinue();
}

/// The level rises by the number of the stage just won.
void GameScene::bringNextOpponent() {
    DataManager& data = *DataManager::get_instance();
    const int stage = data.getSurStage();
    data.setSur(stage + 1, data.getSurLv() + stage);
    ++m_SurWins;

    m_Player = makeHero();
    m_Enemy = makeOpponent();
    for (const Side side : BOTH_SIDES) {
        m_Sides[side].combo = 0;
        refillCooldowns(side);
    }
    rollGimmick();
    startRound();
}

/// Leaves behind what the next duel of the run starts from: whoever still stands fights on, wounds and all.
void GameScene::endChargeDuel(BattleResult result) const {
    if (result == RESULT_WIN) {
        ++ChargeMode;
    } else {
        ChargeState.at(ChargePlayer) = CHARGE_BEATEN;
        ChargePlayer = nextChargeHero();
        SurHP = 0;
    }
    ChargeType = m_Enemy.isDown() ? CHARGE_RANDOM_OPPONENT : m_Enemy.getType();
    ChargeHP = m_Enemy.isDown() ? 0 : m_Enemy.m_HP;

    DataManager::get_instance()->setChargeResult(result);
    goTo(ScreenId::Result);
}

} // namespace velmora
