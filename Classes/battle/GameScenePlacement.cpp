#include "battle/GameScene.h"

#include "battle/CardImages.h"
#include "engine/platform/Log.h"
#include "engine/platform/System.h"
#include "services/SoundManager.h"
#include "state/HandOver.h"
#include "ui/Widgets.h"

#include <algorithm>

using namespace engine;

namespace velmora {
namespace {

/// How often in ten placements the opponent uses a skill that is ready.
constexpr int ENEMY_SKILL_CHANCE = 4;

constexpr float FLASH_SECONDS = 0.1F;
/// From the foot of a card or a skill button to the middle of its flash.
constexpr Vec2 FLASH_OFFSET{0, 86};

constexpr std::array STAR_SCALES{2.0F, 1.5F, 1.0F, 0.5F};
constexpr float STAR_STAGGER_SECONDS = 0.05F;
constexpr float STAR_FLIGHT_SECONDS = 0.1F;

} // namespace

void GameScene::SelectCard(CardKind kind, std::size_t slot) {
    answerPrompt(TUTO_PLACE_CARD, TUTO_AWAIT_SKILL);
    m_GameState = GAME_STATE_PLACING;
    m_CardInFlight = true;
    const int place = m_PlacedCount;
    log::debug("cardindex : {}", place);

    // The opponent moves first, so it sees the player's hand with this card still in it.
    const auto enemySkill = chooseEnemySkill();
    if (enemySkill)
        UseSkill(SIDE_ENEMY, *enemySkill);
    EnemyDECSelect(enemySkill);

    SideState& player = m_Sides[SIDE_PLAYER];
    const bool shield = kind == CARD_SKL;
    const Vec2 from = shield ? player.skillButtons.at(slot)->position : DeleteSelect(player.hand.at(slot));
    SelectEffect(from, kind);
    if (shield)
        log::debug("GUARD");
    else
        checkQuest(placedEvent(kind));

    countDownSkills();
    // A full set has no position left for the skill, so then the prompt waits for the next deal.
    if (place + 1 < BattleCount)
        promptSkillIfDue();
    SoundManager::PlaySound(SOUND_SET);
}

/// The skill that the opponent uses on this placement, if any. It considers only the first that is ready.
std::optional<std::size_t> GameScene::chooseEnemySkill() {
    const SideState& enemy = m_Sides[SIDE_ENEMY];
    const std::size_t slot = enemy.cooldown[OWN_SKILL] == 0 ? OWN_SKILL : SECOND_SKILL;
    if (!skillsAllowed() || enemy.cooldown.at(slot) > 0 || randomInt(1, 10) > ENEMY_SKILL_CHANCE)
        return std::nullopt;
    // A new hand is no use once the set is full, and its deal would run into the exchanges.
    if (enemy.skillButtons.at(slot)->skill() == SKILL_RELOAD && m_PlacedCount == BattleCount - 1)
        return std::nullopt;
    return slot;
}

void GameScene::EnemyDECSelect(std::optional<std::size_t> skillSlot) {
    SideState& enemy = m_Sides[SIDE_ENEMY];
    const int place = m_PlacedCount;
    if (skillSlot)
        e_SelectEffect(enemy.skillButtons.at(*skillSlot)->position);

    // Ultimate Shield and Reload have filled the position already.
    if (m_Enemy.m_CardSlot.at(place) != CARD_NONE)
        return;
    m_Enemy.DecCreate(place, m_Player.hand());
    const CardKind kind = m_Enemy.m_CardSlot.at(place);
    log::debug("EnemySelectCard : {}", kind - CARD_ATK);
    const auto card = std::ranges::find_if(
        enemy.hand, [kind](const HandCard& held) { return held.kind == kind && held.face->visible; });
    if (card != enemy.hand.end())
        e_SelectEffect(DeleteSelect(*card));
}

void GameScene::countDownSkills() {
    for (SideState& own : m_Sides) {
        for (std::size_t slot = 0; slot < own.skillButtons.size(); ++slot) {
            int& left = own.cooldown.at(slot);
            left = std::max(left - 1, 0);
            own.skillButtons[slot]->showCooldown(left);
        }
    }
}

/// Lets the card vanish under its flash, and answers where its foot is on the screen.
Vec2 GameScene::DeleteSelect(HandCard& card) {
    card.face->run(sequence(wait(FLASH_SECONDS), hide()));
    card.removeGlow();
    return card.face->position * ART_SCALE;
}

void GameScene::SelectEffect(Vec2 from, CardKind kind) {
    sendToSlot(SIDE_PLAYER, from, [this, place = m_PlacedCount, kind] { Changefx2(place, kind); });
}

void GameScene::e_SelectEffect(Vec2 from) {
    sendToSlot(SIDE_ENEMY, from, [this, place = m_PlacedCount] { e_Changefx2(place); });
}

/// A flash on the card or button whose foot is at `from`, which turns into stars that fly to the side's next slot.
void GameScene::sendToSlot(Side side, Vec2 from, const std::function<void()>& land) {
    const Vec2 to = m_Sides[side].slots.at(m_PlacedCount)->position;
    const Vec2 middle = from + FLASH_OFFSET;
    const auto flash = m_HandLayer->add(sprite("4ingame/inb_bright.png"), art(middle, anchor::Centre, 2));
    flash->opacity = 0;
    flash->run(sequence(fadeIn(FLASH_SECONDS), call([=, this] { Changefx(middle, to, land); }), removeSelf()));
}

/// A trail of stars. `land` is called when the first one arrives.
void GameScene::Changefx(Vec2 from, Vec2 to, const std::function<void()>& land) {
    for (std::size_t index = 0; index < STAR_SCALES.size(); ++index) {
        std::vector<Action> flight{wait(STAR_STAGGER_SECONDS * static_cast<float>(index)),
                                   together(moveTo(STAR_FLIGHT_SECONDS, to), rotateBy(STAR_FLIGHT_SECONDS, -180))};
        if (index == 0 && land)
            flight.push_back(call(land));
        flight.push_back(removeSelf());
        m_HandLayer->add(sprite("4ingame/star_bright.png"), {.at = from, .scale = STAR_SCALES.at(index), .z = 2})
            ->run(sequence(std::move(flight)));
    }
}

/// The player's card lands, which completes the placement.
void GameScene::Changefx2(int place, CardKind kind) {
    m_Player.placeCard(place, kind);
    showPlayedCard(SIDE_PLAYER, place);
    m_CardInFlight = false;
    ++m_PlacedCount;
    if (m_PlacedCount == BattleCount) {
        StartBattle();
        return;
    }
    m_SlotCursor->position = m_Sides[SIDE_PLAYER].slots.at(m_PlacedCount)->position;
    if (m_GameState != GAME_STATE_TUTORIAL_SKILL)
        m_GameState = GAME_STATE_PLAY;
}

/// The opponent's card lands.
void GameScene::e_Changefx2(int place) {
    m_EnemySlotCover.at(place)->opacity = 0;
    showPlayedCard(SIDE_ENEMY, place);
}

void GameScene::showPlayedCard(Side side, int place) {
    Sprite& slot = *m_Sides[side].slots.at(place);
    slot.setImage(cardImages(fighter(side).m_CardSlot.at(place)).played);
    m_BarLayer->add(sprite(IMAGE_BRIGHT_SLOT), art(slot.position, anchor::Centre, 3))
        ->run(sequence(fadeOut(FLASH_SECONDS), removeSelf()));
}

} // namespace velmora
