#pragma once

#include "tests/support/Game.h"

namespace testing_support {

/// Plays a battle as a person would: it looks only at the screen and answers by touches. It follows the tutorial's
/// finger, uses every skill that is ready, and picks the card that promises most against the opponent's open hand.
/// It can take over in any state, and goes back to the fight from the pause menu.
class BattleBot {
public:
    explicit BattleBot(Game& game) : m_game(game) {}

    /// Whether it pays for the survival revive when it can.
    bool revives = false;

    /// Makes at most one tap, and lets a moment pass.
    void act();
    /// Plays until another screen runs; false when the time ran out first.
    bool play(float maxSeconds = 3600);
    /// Taps where the tutorial's finger points, on any screen; false when there is none.
    bool followFinger();

private:
    bool answerPopup();
    bool useSkill();
    void placeCard();

    Game& m_game;
    /// A position takes one skill, so a card has to follow each.
    bool m_skillTried = false;
};

} // namespace testing_support
