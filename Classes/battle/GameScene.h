#pragma once

#include "battle/SideState.h"
#include "rules/Hit.h"
#include "rules/QuestKinds.h"
#include "state/Enemy.h"
#include "state/Player.h"
#include "ui/Screen.h"

#include <optional>

namespace velmora {

/// What the battle is waiting for. Every handler acts only in the states that allow it.
enum GameState : int {
    GAME_STATE_PLAY, ///< The player's next card or skill.
    GAME_STATE_EXCHANGE,
    GAME_STATE_POPUP, ///< The pause menu or the offer of a revive.
    GAME_STATE_ROUND_BANNER,
    GAME_STATE_VERSUS,
    GAME_STATE_PLACING,
    GAME_STATE_LEAVE_CONFIRM,
    GAME_STATE_TUTORIAL_CARD,
    GAME_STATE_TUTORIAL_SKILL,
    GAME_STATE_MATCH_OVER,
    GAME_STATE_DEALING,
};

/// The battle: one campaign match, one survival run or one charge duel.
///
/// A match is made of rounds and a round of card sets. A set is dealt, both sides place their cards position by
/// position, and then the positions clash in turn, one exchange each. Every step schedules the next. The animations
/// do not know who won a clash: the winner's strike simply lands first and cuts the loser's short.
///
/// Each group of members below has a source of its own, which the group's heading names.
class GameScene : public Screen {
public:
    static engine::Ref<Screen> createScene() { return std::make_shared<GameScene>(); }

    GameScene();

    GameState state() const { return m_GameState; }

    engine::Claim touchBegan(engine::Vec2 point) override;
    void touchMoved(engine::Vec2 point) override;
    void touchEnded(engine::Vec2 point) override;
    void touchCancelled() override;

private:
    /// Over the fighter for a skill of its own, across its chest for a skill that is used on it.
    enum BannerStyle : int { BANNER_OWNER, BANNER_VICTIM };
    enum DealMode : int { DEAL_PLAYER, DEAL_ENEMY, DEAL_BOTH };

    /// The time that the table, the buttons, the field and the bar take to slide in or out.
    static constexpr float SLIDE_SECONDS = 0.5F;
    static constexpr float DEAL_SECONDS = 1.3F;
    static constexpr engine::Vec2 TABLE_OUT_OF_VIEW{0, -248};
    /// Where the field stands while a set is played out.
    static constexpr engine::Vec2 FIELD_LOWERED{0, -148};
    /// Heights above a fighter's feet.
    static constexpr float CHEST_HEIGHT = 190;
    static constexpr float HEAD_HEIGHT = 380;

    // GameScene.cpp: the set-up, and what the other sources share.
    Player makeHero() const;
    Enemy makeOpponent() const;
    static void rollGimmick();
    static void applyGimmick();
    void refillCooldowns(Side side);
    void startRound();
    void slideView(engine::Vec2 field, engine::Vec2 bar);
    void moveField(const engine::Action& motion);
    void after(float seconds, std::function<void()> step);
    void checkQuest(QuestEvent event) const;
    Fighter& fighter(Side side);
    Stance stance(Side side);
    bool isBossStage() const;
    bool isBestOfThree() const { return m_BattleType == BATTLE_CAMPAIGN && !m_TeamBattle; }
    static bool skillsAllowed();
    std::string figureName(Side side);
    engine::Ref<engine::Sprite> nameImage(Side side);

    // GameSceneIntro.cpp: the versus intro, the round banner and the tutorial's prompts.
    void VS();
    void EndVS();
    void LoadRound();
    void CloseInven();
    void beginPlay();
    void promptSkillIfDue();
    void setTuto(TutorialStep step);
    void answerPrompt(TutorialStep awaited, TutorialStep next);

    // GameSceneHud.cpp: the field and the bar above it.
    void CreateBG();
    void CreateBar();
    void createFighterPanel(Side side);
    void createSlots();
    void resetSlots();
    void lightWinMark(Side side);
    void refreshHPLabel(Side side);
    void showHP(Side side);

    // GameSceneDeal.cpp: the hands and the skill buttons.
    void CreateCard();
    void PlayerCardCreate() { createHand(SIDE_PLAYER); }
    void EnemyCardCreate() { createHand(SIDE_ENEMY); }
    void createHand(Side side);
    void createSkillButton(Side side, SkillId skill, int fullCooldown);
    void flipIn(Side side);
    void fx_cardcreate(std::size_t index) { turnFaceUp(SIDE_PLAYER, index); }
    void fx_e_cardcreate(std::size_t index);
    void turnFaceUp(Side side, std::size_t index);
    void fx_cardcreate2(DealMode mode);
    void uncoverHand(Side side);
    void redraw(Side side);

    // GameSceneInput.cpp: the finger.
    void hover(engine::Vec2 point);
    void hideSkillInfo();
    void tapInPlay(engine::Vec2 point);

    // GameScenePlacement.cpp: one move of both sides.
    /// `slot` is the card's position in the hand or, for the shield card, the number of its skill.
    void SelectCard(CardKind kind, std::size_t slot);
    std::optional<std::size_t> chooseEnemySkill();
    void EnemyDECSelect(std::optional<std::size_t> skillSlot);
    void countDownSkills();
    static engine::Vec2 DeleteSelect(HandCard& card);
    void SelectEffect(engine::Vec2 from, CardKind kind);
    void e_SelectEffect(engine::Vec2 from);
    void sendToSlot(Side side, engine::Vec2 from, const std::function<void()>& land);
    void Changefx(engine::Vec2 from, engine::Vec2 to, const std::function<void()>& land = {});
    void Changefx2(int place, CardKind kind);
    void e_Changefx2(int place);
    void showPlayedCard(Side side, int place);

    // GameSceneSkills.cpp: using a skill, and what it shows.
    void UseSkill(Side side, std::size_t slot);
    void SkillSelectEff(Side side, std::size_t slot);
    void SkillEffect(Side side, BannerStyle style, SkillId skill, int level = 1);
    float playSkillBeforeClash(Side side);
    void showSkillAura(Side side, SkillId skill);
    void heal(Side side);

    // GameSceneExchange.cpp: playing out a full set.
    void StartBattle();
    void CardFxTick();
    void PreBattle();
    void Battle();
    void flashCards(std::optional<Side> winner);
    void CardFX(bool won);
    void EnemyCardFX(bool won) { flashCard(SIDE_ENEMY, won); }
    void flashCard(Side side, bool won);
    void Next();
    void ReBattle();

    // GameSceneStrike.cpp: poses and projectiles.
    void PlayerAni() { playCard(SIDE_PLAYER); }
    void EnemyAni() { playCard(SIDE_ENEMY); }
    void playCard(Side side);
    void ATKAni(Side side);
    void MAGAni(Side side);
    void GADAni(Side side);
    void SKLAni(Side side);
    void strike(Side side, const std::vector<FighterSprite::Frame>& frames, float launchAfter);
    void createFX(Side side);
    void GameTick(engine::Sprite& projectile, float seconds);
    void EnemyGameTick(engine::Sprite& projectile, float seconds);
    bool testContact(Side side, engine::Sprite& projectile);
    static void DelaySound();
    void DefaultPlayerAni() { m_Sides[SIDE_PLAYER].body->breathe(); }
    void DefaultEnemyAni() { m_Sides[SIDE_ENEMY].body->breathe(); }

    // GameSceneHit.cpp: a strike that lands, and the meteor.
    void PlayerHitAni() { takeHit(SIDE_PLAYER); }
    void EnemyHitAni() { takeHit(SIDE_ENEMY); }
    void takeHit(Side side);
    void reactToHit(Side side);
    void startFollowUps(Side striker);
    void hurt(Side side, float damage);
    void DisplayDMG(Side side, float damage);
    void DisplayCombo();
    void EnemyDisplayCombo() { showCombo(SIDE_ENEMY); }
    void showCombo(Side side);
    void HitEffect(int amplitude);
    void createMeteo();
    void checkMeteo(engine::Vec2 impact);

    // GameSceneRoundEnd.cpp: what follows when a fighter is down.
    void Win();
    void Lose();
    void Draw();
    bool scoreRound(Side winner);
    void recordStageWin() const;
    void doResult(BattleResult result);
    void endCampaignMatch(BattleResult result);
    void bringNextHero();
    void endSurvivalDuel(BattleResult result);
    void bringNextOpponent();
    void endChargeDuel(BattleResult result) const;

    // GameScenePopups.cpp: the pause menu, its question and the revive.
    void Close_Pop() override;
    void GamePause();
    void pop_resume();
    void pop_retry();
    void pop_main();
    void LoadAlarm();
    void LoadContinue();
    void ResultContinue(bool revive);

    const BattleType m_BattleType;
    /// In the campaign, the chapters cleared before this one: its row of `g_StageData`.
    const int m_StageRow;
    /// The last boss, whom the heroes fight in turn.
    const bool m_TeamBattle;
    Player m_Player;
    Enemy m_Enemy;
    PerSide<SideState> m_Sides;

    GameState m_GameState = GAME_STATE_VERSUS;
    int m_RoundNo = 1;
    int m_PlacedCount = 0; ///< Also the position that the next placement fills.
    int m_CardIndex = 0;   ///< The exchange being played.
    bool m_CardInFlight = false;
    int m_TeamIndex = 0; ///< The heroes that the last boss has beaten.
    int m_SurWins = 0;
    bool m_ContinueUsed = false;
    int m_CardFxFrame = 0;
    engine::TaskHandle m_CardFxTick;

    // From back to front.
    const engine::Ref<engine::Layer> m_BattleLayer = add(engine::layer(), 0);
    const engine::Ref<engine::Layer> m_BarLayer = add(engine::layer(), 1);
    const engine::Ref<engine::Layer> m_HandLayer = add(engine::layer(), 2);
    /// The skill banners, whose tips reach over the board of played cards and the skill buttons. It moves with the
    /// field, and shares its coordinates.
    const engine::Ref<engine::Layer> m_BannerLayer = add(engine::layer(), 3);
    const engine::Ref<engine::Layer> m_PopLayer = add(engine::layer(), 4);
    const engine::Ref<engine::Layer> m_VSLayer = add(engine::colorLayer(engine::Black), 5);
    const engine::Ref<engine::Layer> m_TopLayer = add(engine::layer(), 6);

    engine::Ref<engine::Sprite> m_BattleBar;
    std::vector<engine::Ref<engine::Sprite>> m_EnemySlotCover;
    engine::Ref<engine::Sprite> m_SlotCursor;
    engine::Ref<engine::Sprite> m_HandTable;
    engine::Ref<engine::Sprite> m_TutoFinger;
};

} // namespace velmora
