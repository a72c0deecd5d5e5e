/*
 * Builds the player's hero, either from given values or from the save, and deals its hands. Each
 * hand set through setCard is remembered, and setRandomDec redraws until the new one differs from
 * it.
 */
#include "state/Player.h"

#include "rules/CharacterData.h"
#include "state/DataManager.h"
#include "state/HandOver.h"
#include "state/Progress.h"

namespace velmora {

namespace {

constexpr int HERO_LEVEL_BONUS = 3;
/// Enough guards to beat every card of the tutorial's opponent.
constexpr Hand TUTORIAL_HAND{.mag = 1, .gad = 3};

} // namespace

Player::Player(int type) : Fighter(type, g_CharacterData.at(type).hp, HERO_LEVEL_BONUS) {}

Player::Player(int type, int level) : Player(type) {
    m_Level = level;
    Lvup();
}

Player Player::fromSave(int hero) {
    const DataManager* data = DataManager::get_instance();
    // Reading the level and skills can store their starting values in a fresh save.
    Player player(hero, data->getPlayerLV());
    player.setSkills(data->getSkill(hero, SLOT_OWN_LEVEL), data->getSecondSkill(hero));
    return player;
}

void Player::setCard(int atk, int mag, int gad) {
    Fighter::setCard(atk, mag, gad);
    // Recorded here rather than in setRandomDec, so that hands set directly and the tutorial's
    // count as the last deal too.
    m_LastDeal = {atk, mag, gad};
}

void Player::setRandomDec() {
    Hand dealt = TUTORIAL_HAND;
    if (!areHandsFixed()) {
        do {
            dealt = drawHand(CardNum);
        } while (!checkCard(dealt.atk, dealt.mag, dealt.gad));
    }
    setCard(dealt.atk, dealt.mag, dealt.gad);
}

bool Player::checkCard(int atk, int mag, int gad) const {
    return Hand{atk, mag, gad} != m_LastDeal;
}

} // namespace velmora
