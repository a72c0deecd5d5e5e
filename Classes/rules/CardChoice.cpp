/*
 * Picks the kind of card to answer a hand with, by weighted chance. chooseAnswer looks up the row
 * for the exact hand and rolls against its first bands; if the roll lands on AGAIN, a fresh roll
 * against the second bands decides. The bands hold running totals in percent, not separate shares.
 */
#include "rules/CardChoice.h"

#include <algorithm>
#include <array>

namespace velmora {

namespace {

// Short names keep each row of the table on one line.
constexpr CardKind ATK = CARD_ATK;
constexpr CardKind MAG = CARD_MAG;
constexpr CardKind GAD = CARD_GAD;
/// Leaves the choice to a second roll.
constexpr CardKind AGAIN = CARD_NONE;

/// The rolls above the band before, up to and including `upTo`.
struct Band {
    // An unused band stays at 0, which no roll from 1 upwards can match.
    int upTo = 0;
    CardKind kind = AGAIN;
};
using Bands = std::array<Band, 4>;

// For three attack cards and one magic card, a first roll of 1-70 gives guard, 71-95 attack and
// 96-100 a second roll, where 1-72 gives guard and the rest attack. Guard thus comes up in 70 + 5
// x 0.72 = 73.6 percent of cases.
struct Odds {
    // Counts in the order attack, magic, guard, which differs from the order of the bands.
    Hand playerHand;
    Bands first;
    // Needed only where the first bands contain AGAIN. It must not contain AGAIN itself, or
    // CARD_NONE would reach the caller.
    Bands second{};
};

// Every hand of one to four cards. The odds are tuned by hand and are not symmetric between the kinds.
constexpr std::array<Odds, 34> ODDS{{
    {{4, 0, 0}, {{{100, GAD}}}},
    {{3, 1, 0}, {{{70, GAD}, {95, ATK}, {100, AGAIN}}}, {{{72, GAD}, {100, ATK}}}},
    {{3, 0, 1}, {{{75, GAD}, {95, MAG}, {100, AGAIN}}}, {{{77, GAD}, {100, MAG}}}},
    {{2, 2, 0}, {{{60, ATK}, {90, GAD}, {100, ATK}}}},
    {{2, 1, 1}, {{{40, GAD}, {65, ATK}, {85, MAG}, {100, GAD}}}},
    {{2, 0, 2}, {{{60, GAD}, {90, MAG}, {100, AGAIN}}}, {{{65, GAD}, {100, MAG}}}},
    {{1, 3, 0}, {{{75, ATK}, {95, GAD}, {100, AGAIN}}}, {{{77, ATK}, {100, GAD}}}},
    {{1, 2, 1}, {{{40, ATK}, {65, MAG}, {85, GAD}, {100, AGAIN}}}, {{{45, ATK}, {75, MAG}, {100, GAD}}}},
    {{1, 1, 2}, {{{40, MAG}, {65, GAD}, {85, ATK}, {100, MAG}}}},
    {{1, 0, 3}, {{{70, MAG}, {95, GAD}, {100, AGAIN}}}, {{{72, MAG}, {100, GAD}}}},
    {{0, 4, 0}, {{{100, ATK}}}},
    {{0, 3, 1}, {{{70, ATK}, {95, MAG}, {100, AGAIN}}}, {{{72, ATK}, {100, MAG}}}},
    {{0, 2, 2}, {{{60, MAG}, {90, GAD}, {100, MAG}}}},
    {{0, 1, 3}, {{{75, MAG}, {95, ATK}, {100, AGAIN}}}, {{{77, MAG}, {100, ATK}}}},
    {{0, 0, 4}, {{{100, MAG}}}},
    {{3, 0, 0}, {{{100, GAD}}}},
    {{2, 1, 0}, {{{65, GAD}, {90, ATK}, {100, AGAIN}}}, {{{70, GAD}, {100, ATK}}}},
    {{2, 0, 1}, {{{70, GAD}, {90, MAG}, {100, AGAIN}}}, {{{75, GAD}, {100, MAG}}}},
    {{1, 2, 0}, {{{70, ATK}, {90, GAD}, {100, AGAIN}}}, {{{75, ATK}, {100, GAD}}}},
    {{1, 1, 1}, {{{25, GAD}, {50, ATK}, {75, MAG}, {100, AGAIN}}}, {{{33, GAD}, {66, ATK}, {100, MAG}}}},
    {{1, 0, 2}, {{{65, MAG}, {90, GAD}, {100, AGAIN}}}, {{{70, MAG}, {100, GAD}}}},
    {{0, 3, 0}, {{{100, ATK}}}},
    {{0, 2, 1}, {{{65, ATK}, {90, MAG}, {100, AGAIN}}}, {{{70, ATK}, {100, MAG}}}},
    {{0, 1, 2}, {{{70, MAG}, {90, ATK}, {100, AGAIN}}}, {{{75, MAG}, {100, ATK}}}},
    {{0, 0, 3}, {{{100, MAG}}}},
    {{2, 0, 0}, {{{100, GAD}}}},
    {{1, 1, 0}, {{{65, ATK}, {85, GAD}, {100, AGAIN}}}, {{{72, ATK}, {100, GAD}}}},
    {{1, 0, 1}, {{{65, GAD}, {85, MAG}, {100, AGAIN}}}, {{{72, GAD}, {100, MAG}}}},
    {{0, 2, 0}, {{{100, ATK}}}},
    {{0, 1, 1}, {{{65, MAG}, {85, ATK}, {100, AGAIN}}}, {{{72, MAG}, {100, ATK}}}},
    {{0, 0, 2}, {{{100, MAG}}}},
    {{1, 0, 0}, {{{100, GAD}}}},
    {{0, 1, 0}, {{{100, ATK}}}},
    {{0, 0, 1}, {{{100, MAG}}}},
}};

CardKind pick(const Bands& bands, const Die& roll) {
    // A first band that reaches 100 leaves nothing to chance, so the die is not rolled. Hands of a
    // single kind take this way.
    if (bands.front().upTo == DIE_SIDES)
        return bands.front().kind;
    const int rolled = roll();
    // The first band that reaches the roll wins, so the limits must rise along the row. The result
    // is used unchecked, which holds as long as a band reaches 100 and the die stays within 1-100.
    return std::ranges::find_if(bands, [rolled](const Band& band) { return rolled <= band.upTo; })->kind;
}

} // namespace

CardKind chooseAnswer(const Hand& playerHand, const Die& roll) {
    const auto odds = std::ranges::find(ODDS, playerHand, &Odds::playerHand);
    // A hand without a row, such as an empty one, gets an attack card without a roll.
    if (odds == ODDS.end())
        return CARD_ATK;
    const CardKind kind = pick(odds->first, roll);
    return kind == AGAIN ? pick(odds->second, roll) : kind;
}

} // namespace velmora
