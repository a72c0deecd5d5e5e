#pragma once

#include "rules/Constants.h"
#include "tests/support/BattleBot.h"

namespace testing_support {

/// Plays the whole game by touches and the back key alone. It can take over on any screen, under any popup. It follows
/// the tutorial's pointers, claims its quests, and before each battle takes its strongest hero and spends what it has
/// earned. It reads the save only for what a player would remember, and never writes to it.
///
/// Each call plays until its aim is reached, and throws `std::runtime_error` when the game gets stuck on the way.
class PlayerBot {
public:
    explicit PlayerBot(Game& game);

    /// Plays the campaign up to the result screen of a win on this running stage number, or on a later one.
    void playUntilStageWon(int stage);
    /// Plays the campaign, sits through the ending, and stops at the title hub.
    void playToEnding();
    /// These play one run, from the title hub back to it. The survival revive is taken if there are vesks for it.
    void playSurvival() { playRun(velmora::BATTLE_SURVIVAL); }
    void playCharge() { playRun(velmora::BATTLE_CHARGE); }
    /// Plays the battle in progress, or else one of the campaign, to its end, won or lost. In survival, where a
    /// run need never end, one duel will do.
    void finishABattle();

    /// The battles that it has played to their end.
    int battles() const { return m_battles; }

private:
    void playRun(velmora::BattleType mode);
    void playUntil(velmora::BattleType mode, const std::function<bool()>& done);
    void act();
    bool closeOverlay();
    void onTitle();
    void onChapterMap();
    void onStageMap();
    void onHeroScreen();
    void onResult();
    void spend(int hero);
    bool tapIfShown(const std::string& image);

    Game& m_game;
    BattleBot m_fighter;
    /// The mode that it is heading for.
    velmora::BattleType m_mode = velmora::BATTLE_CAMPAIGN;
    /// Whether it has been to the hero screen since the last battle.
    bool m_prepared = false;
    int m_battles = 0;
};

} // namespace testing_support
