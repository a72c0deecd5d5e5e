#pragma once

#include "battle/GameScene.h"
#include "state/DataManager.h"
#include "state/HandOver.h"
#include "tests/support/Game.h"

#include <gmock/gmock.h>

namespace velmora {

/// A battle with loaded dice. The opponent is dealt four cards of one kind, so its card is known, and it uses a skill
/// only when told to.
///
/// Unless a test changes them both fighters are Warriors with the same stats: attack 38.72, magic 20.8, guard 49.92 and
/// defence 9.84. A plain attack then takes 28 hit points, a spell 10 and a guard's strike 40.
class Duel : public testing_support::Game {
public:
    /// The cards that the player needs for a set, and the opponent's kind.
    struct Hands {
        std::array<CardKind, FULL_SET_SIZE> player;
        CardKind enemy;
    };
    static constexpr Hands WINNING{{CARD_GAD, CARD_GAD, CARD_GAD}, CARD_ATK};
    static constexpr Hands LOSING{{CARD_ATK, CARD_ATK, CARD_ATK}, CARD_GAD};
    static constexpr Hands TYING{{CARD_GAD, CARD_GAD, CARD_GAD}, CARD_GAD};
    /// Against a Warrior of this level, a round of TYING ends with both fighters down.
    static constexpr int EVEN_LEVEL = 7;
    static constexpr float ENDLESS_HP = 5000;

    explicit Duel(const testing_support::Options& options = {});

    DataManager& data = *DataManager::get_instance();
    /// What every deal from now on brings.
    Hands hands = WINNING;
    /// Cards to draw before those, as a Reload needs them.
    std::deque<CardKind> nextCards;
    /// The next throws of the ten-sided die, which picks gimmicks and lets the opponent use a skill; otherwise a 10.
    std::deque<int> nextTens;
    SkillId enemySecondSkill = SKILL_HEAL;
    int meteorX = 0;

    /// These prepare the save and the hand-over; `start` opens the battle.
    void setCampaign(int clearedChapters, int stage);
    void setSurvival(int enemyLevel);
    void setCharge(float playerHP, float enemyHP);
    void start() { open(ScreenId::Battle); }

    GameState state();
    void await(GameState wanted);
    /// The number on the side's hit-point label.
    int hp(Side side);
    std::string hpText(Side side);
    /// The side's sprites with this image that are on the screen.
    std::vector<engine::Ref<engine::Sprite>> findOn(Side side, const std::string& image);
    /// Where the two fighters stand on the field.
    std::vector<float> fighterPlaces();
    std::size_t handSize(Side side);
    /// The cooldowns that the side's skill buttons show, from the top; a ready skill shows none.
    std::vector<std::string> cooldowns(Side side);
    engine::Vec2 skillPoint(Side side, SkillId skill);
    long timesPlayed(const std::string& sound) const { return std::ranges::count(effects, sound); }

    void tapCard(CardKind kind);
    /// Waits for the player's turn, taps the card and lets it land.
    void place(CardKind kind);
    /// Deals these hands next and places the player's three cards.
    void playSet(const Hands& dealt);
    /// Plays such sets until a fighter is down.
    void playRound(const Hands& dealt);
    /// Runs a full set up to the clash of its second position.
    void playFirstExchange();

private:
    std::optional<int> throwDice(int low, int high);
    void stackDeal();

    Hand m_lastHand;
};

} // namespace velmora
