#include "battle/GameScene.h"

#include "campaign/Settlement.h"
#include "engine/platform/System.h"
#include "rules/SkillData.h"
#include "rules/StageData.h"
#include "services/SoundManager.h"
#include "state/DataManager.h"
#include "state/HandOver.h"
#include "state/Progress.h"
#include "state/Quest.h"
#include "ui/Widgets.h"

#include <fmt/core.h>

#include <algorithm>

using namespace engine;

namespace velmora {
namespace {

constexpr float FIRST_DEAL_SECONDS = 2;
constexpr int LAST_STAGE_ROW = CHAPTER_COUNT - 1;
/// Campaign opponents have a second skill once this many chapters are cleared.
constexpr int SECOND_SKILL_CHAPTERS = 4;

/// The faces of the die that picks a gimmick; the six left out are GIMMICK_NONE.
constexpr std::array<Gimmick, 10> GIMMICK_DIE{GIMMICK_METEOR, GIMMICK_ANTIMAGIC, GIMMICK_SPEED, GIMMICK_ADVANCED};

/// The chapter being played is left out, so that retrying its beaten boss is the same stage again.
int otherClearedChapters() {
    int cleared = 0;
    for (int chapter = 1; chapter <= CHAPTER_COUNT; ++chapter) {
        if (chapter != m_SelectChapter && DataManager::get_instance()->getChapter(chapter) == CHAPTER_CLEARED)
            ++cleared;
    }
    return std::min(cleared, LAST_STAGE_ROW);
}

int skillLevelAfter(int clearedChapters) {
    return clearedChapters / 2 + 1;
}

int randomFighterType() {
    return randomInt(0, HERO_COUNT - 1);
}

Enemy armedOpponent(int type, int level, int skillLevel, bool secondSkill) {
    Enemy enemy(type, level);
    enemy.setSkills(skillLevel, secondSkill ? randomSkillExcept(enemy.m_SkillNum) : SKILL_NONE);
    return enemy;
}

Enemy chargeOpponent() {
    const int duel = ChargeMode + 1;
    const int type = ChargeType == CHARGE_RANDOM_OPPONENT ? randomFighterType() : ChargeType;
    Enemy enemy = armedOpponent(type, duel * 2, std::min(duel / 4 + 1, MAX_SKILL_LEVEL), true);
    if (ChargeHP != 0)
        enemy.m_HP = ChargeHP;
    return enemy;
}

} // namespace

GameScene::GameScene()
    : Screen(ScreenId::Battle), m_BattleType(DataManager::get_instance()->getBattleType()),
      m_StageRow(m_BattleType == BATTLE_CAMPAIGN ? otherClearedChapters() : 0),
      m_TeamBattle(m_StageRow == LAST_STAGE_ROW && isBossStage()), m_Player(makeHero()), m_Enemy(makeOpponent()) {
    PlayerWin = PLAYERWIN_WON;
    forgetSettlement();
    if (m_BattleType == BATTLE_CAMPAIGN)
        applyGimmick();
    else
        rollGimmick();
    for (const Side side : BOTH_SIDES)
        refillCooldowns(side);

    CreateBG();
    CreateBar();
    after(FIRST_DEAL_SECONDS, [this] {
        CreateCard();
        LoadRound();
    });
    VS();

    Quest::loadAll();
    SoundManager::StopBGM();
    SoundManager::PlayBGM(MUSIC_BATTLE);
}

Player GameScene::makeHero() const {
    const bool charge = m_BattleType == BATTLE_CHARGE;
    Player hero = Player::fromSave(charge ? ChargePlayer : DataManager::get_instance()->getPlayerType());
    if (m_BattleType == BATTLE_SURVIVAL || (charge && SurHP > 0))
        hero.m_HP = SurHP;
    return hero;
}

Enemy GameScene::makeOpponent() const {
    switch (m_BattleType) {
    case BATTLE_SURVIVAL:
        return armedOpponent(randomFighterType(), DataManager::get_instance()->getSurLv(),
                             skillLevelAfter(currentStageRow()), true);
    case BATTLE_CHARGE:
        return chargeOpponent();
    default:
        return armedOpponent(EnemyType, EnemyLevel, skillLevelAfter(m_StageRow), m_StageRow >= SECOND_SKILL_CHAPTERS);
    }
}

void GameScene::rollGimmick() {
    GimikType = GIMMICK_DIE.at(randomInt(1, GIMMICK_DIE.size()) - 1);
    applyGimmick();
}

void GameScene::applyGimmick() {
    CardNum = GimikType == GIMMICK_ADVANCED ? FULL_HAND_SIZE - 1 : FULL_HAND_SIZE;
    BattleCount = GimikType == GIMMICK_SPEED ? FULL_SET_SIZE - 1 : FULL_SET_SIZE;
}

void GameScene::refillCooldowns(Side side) {
    m_Sides[side].cooldown = {fighter(side).m_SkillCool, fighter(side).m_Skill2Cool};
}

/// Every round but the battle's first begins here, once the fighters and the score are as it needs them.
void GameScene::startRound() {
    slideView({}, {});
    CreateBG();
    CreateBar();
    CreateCard();
    LoadRound();
}

void GameScene::slideView(Vec2 field, Vec2 bar) {
    moveField(moveTo(SLIDE_SECONDS, field));
    m_BarLayer->run(moveTo(SLIDE_SECONDS, bar));
}

/// The field's banners go with it. A new motion replaces one under way, as a shake would add to a slide.
void GameScene::moveField(const Action& motion) {
    for (Layer* field : {m_BattleLayer.get(), m_BannerLayer.get()}) {
        field->stopActions();
        field->run(motion);
    }
}

void GameScene::after(float seconds, std::function<void()> step) {
    run(sequence(wait(seconds), call(std::move(step))));
}

void GameScene::checkQuest(QuestEvent event) const {
    Quest::advance(event, m_Player.getType());
}

Fighter& GameScene::fighter(Side side) {
    if (side == SIDE_PLAYER)
        return m_Player;
    return m_Enemy;
}

/// What the side brings to the exchange being played.
Stance GameScene::stance(Side side) {
    return {fighter(side), fighter(side).m_CardSlot.at(m_CardIndex), m_Sides[side].skillAt.at(m_CardIndex)};
}

bool GameScene::isBossStage() const {
    return g_StageData.at(m_StageRow).stageCount == EventIndex;
}

bool GameScene::skillsAllowed() {
    return GimikType != GIMMICK_ANTIMAGIC;
}

/// The stem of a fighter's images. Only the campaign has monsters, and its bosses are heroes too.
std::string GameScene::figureName(Side side) {
    const bool monster = side == SIDE_ENEMY && m_BattleType == BATTLE_CAMPAIGN && !isBossStage();
    return fmt::format("{}{}", monster ? "mob" : "char", fighter(side).getType());
}

Ref<Sprite> GameScene::nameImage(Side side) {
    return sprite(localised(fmt::format("2chselect/{}_name.png", figureName(side))));
}

} // namespace velmora
