/*
 * Builds the opponent from its row of character data, deals its hand and places its cards.
 * DecCreate asks chooseAnswer for the ideal kind, and placeWanted settles for what the hand really
 * holds.
 */
#include "rules/Enemy.h"

#include "engine/platform/System.h"
#include "rules/CardChoice.h"
#include "rules/CharacterData.h"
#include "rules/GameData.h"

namespace velmora {

namespace {

constexpr Hand TUTORIAL_HAND{.atk = 4};

// Steps through attack, magic, guard and back to attack. It expects one of these three kinds.
constexpr CardKind beatenBy(CardKind kind) {
    return kind == CARD_GAD ? CARD_ATK : static_cast<CardKind>(kind + 1);
}

} // namespace

Enemy::Enemy(int type) : Fighter(type, GameData::HP(g_CharacterData.at(type).hpBase), 0) {}

Enemy::Enemy(int type, int level) : Enemy(type) {
    m_Level = level;
    // Lvup reads m_Level, so the level has to be set first.
    Lvup();
}

void Enemy::setRandomDec() {
    const Hand dealt = dealsTutorialHand() ? TUTORIAL_HAND : drawHand();
    setCard(dealt.atk, dealt.mag, dealt.gad);
}

void Enemy::DecCreate(int slot, const Hand& playerHand) {
    placeWanted(slot, chooseAnswer(playerHand, [] { return engine::randomInt(1, DIE_SIDES); }));
}

void Enemy::placeWanted(int slot, CardKind wanted) {
    // The three steps cover every kind once: a wish for guard tries guard, attack, then magic.
    // With an empty hand the slot is left unchanged.
    for (const CardKind kind : {wanted, beatenBy(wanted), beatenBy(beatenBy(wanted))}) {
        if (countOf(kind) > 0) {
            placeCard(slot, kind);
            return;
        }
    }
}

} // namespace velmora
