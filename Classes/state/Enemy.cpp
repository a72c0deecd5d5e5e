/*
 * Builds the opponent, deals its hand and picks its answer to each placement. DecCreate turns the
 * player's hand and a die roll into a wanted kind, and placeWanted settles for another kind when
 * that one has run out.
 */
#include "state/Enemy.h"

#include "engine/platform/System.h"
#include "rules/CardChoice.h"
#include "rules/CharacterData.h"
#include "rules/GameData.h"
#include "rules/Hit.h"
#include "state/HandOver.h"
#include "state/Progress.h"

namespace velmora {

namespace {

constexpr Hand TUTORIAL_HAND{.atk = 4};

} // namespace

Enemy::Enemy(int type) : Fighter(type, GameData::HP(g_CharacterData.at(type).hpBase), 0) {}

Enemy::Enemy(int type, int level) : Enemy(type) {
    m_Level = level;
    Lvup();
}

void Enemy::setRandomDec() {
    // The fixed hand ignores CardNum and holds four attacks.
    const Hand dealt = areHandsFixed() ? TUTORIAL_HAND : drawHand(CardNum);
    setCard(dealt.atk, dealt.mag, dealt.gad);
}

void Enemy::DecCreate(int slot, const Hand& playerHand) {
    const CardKind wanted = chooseAnswer(playerHand, [] { return engine::randomInt(1, DIE_SIDES); });
    if (wanted == CARD_ATK)
        setATK(slot);
    else if (wanted == CARD_MAG)
        setMAG(slot);
    else
        setGAD(slot);
}

void Enemy::placeWanted(int slot, CardKind wanted) {
    // The three kinds form a ring, so two steps along beatenBy reach the last one. With no cards
    // left, nothing is placed.
    for (const CardKind kind : {wanted, beatenBy(wanted), beatenBy(beatenBy(wanted))}) {
        if (countOf(kind) > 0) {
            placeCard(slot, kind);
            return;
        }
    }
}

} // namespace velmora
