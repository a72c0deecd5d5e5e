#pragma once

#include "engine/store/Store.h"
#include "tests/support/Game.h"

#include <random>

/// Does at random whatever a player, a phone or a host can do to the game, at any moment. Most of its touches are aimed
/// at real buttons and cards, or it would never get past the title hub. The same seed does the same things.
class RandomPlayer {
public:
    enum class Save { New, MidGame, Damaged };

    RandomPlayer(testing_support::Game& game, unsigned seed) : m_game(game), m_random(seed) {}

    /// Launches the game on such a save, with the desktop host behind it.
    void begin(Save save);
    /// Gives one input, and lets a little time pass or none.
    void act();
    /// Leaves the game in the foreground, with no finger down.
    void letGo();

private:
    int roll(int low, int high) { return std::uniform_int_distribution(low, high)(m_random); }
    bool oneIn(int chances) { return roll(1, chances) == 1; }
    const auto& pick(const auto& choices) { return choices[roll(0, static_cast<int>(choices.size()) - 1)]; }

    void makeMidGameSave();
    engine::Store::Values damaged(engine::Store::Values values);
    void damageFile();

    engine::Vec2 anywhere();
    engine::Vec2 aim();
    void send(engine::Input::Kind kind, engine::Vec2 point = {});

    void tap();
    void drag();
    void loneTouch();
    void back();
    void background();
    void jumpClock();
    void switchLanguage();
    void callFromHost();
    void loadFromCloud();
    void restart();
    void wait();

    testing_support::Game& m_game;
    std::mt19937 m_random;
    /// The saves that a cloud load may bring.
    std::vector<engine::Store::Values> m_cloud;
};
