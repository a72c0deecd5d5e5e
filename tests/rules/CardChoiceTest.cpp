/*
 * Checks chooseAnswer with scripted dice instead of random ones. One test plays every pair of
 * rolls for each hand and compares exact counts, the other feeds fixed rolls and counts how many
 * were taken.
 */
#include "rules/CardChoice.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmora;

namespace {

/// Of the 10000 pairs of rolls, how many want attack, magic and guard.
using Chances = std::array<int, 3>;

// The first call of the die gives first and later calls give second. A hand settled by one roll is
// therefore counted once for each value of second, which keeps the weights right. Subtracting
// CARD_ATK makes the card an index, so attack, magic and guard must stay consecutive in that
// order.
Chances countChances(const Hand& hand) {
    Chances chances{};
    for (int first = 1; first <= DIE_SIDES; ++first) {
        for (int second = 1; second <= DIE_SIDES; ++second) {
            int rolled = 0;
            ++chances.at(chooseAnswer(hand, [&] { return rolled++ == 0 ? first : second; }) - CARD_ATK);
        }
    }
    return chances;
}

} // namespace

TEST(CardChoice, EveryHandHasItsExactChances) {
    // For {3, 1, 0}, first rolls 71 to 95 give attack at once, 25 * 100 = 2500. Rolls 96 to 100
    // roll again and attack from 73 up, 5 * 28 = 140, together 2640.
    const std::vector<std::pair<Hand, Chances>> cases{
        {{4, 0, 0}, {0, 0, 10000}},   {{3, 1, 0}, {2640, 0, 7360}},    {{3, 0, 1}, {0, 2115, 7885}},
        {{2, 2, 0}, {7000, 0, 3000}}, {{2, 1, 1}, {2500, 2000, 5500}}, {{2, 0, 2}, {0, 3350, 6650}},
        {{1, 3, 0}, {7885, 0, 2115}}, {{1, 2, 1}, {4675, 2950, 2375}}, {{1, 1, 2}, {2000, 5500, 2500}},
        {{1, 0, 3}, {0, 7360, 2640}}, {{0, 4, 0}, {10000, 0, 0}},      {{0, 3, 1}, {7360, 2640, 0}},
        {{0, 2, 2}, {0, 7000, 3000}}, {{0, 1, 3}, {2115, 7885, 0}},    {{0, 0, 4}, {0, 10000, 0}},
        {{3, 0, 0}, {0, 0, 10000}},   {{2, 1, 0}, {2800, 0, 7200}},    {{2, 0, 1}, {0, 2250, 7750}},
        {{1, 2, 0}, {7750, 0, 2250}}, {{1, 1, 1}, {3325, 3350, 3325}}, {{1, 0, 2}, {0, 7200, 2800}},
        {{0, 3, 0}, {10000, 0, 0}},   {{0, 2, 1}, {7200, 2800, 0}},    {{0, 1, 2}, {2250, 7750, 0}},
        {{0, 0, 3}, {0, 10000, 0}},   {{2, 0, 0}, {0, 0, 10000}},      {{1, 1, 0}, {7580, 0, 2420}},
        {{1, 0, 1}, {0, 2420, 7580}}, {{0, 2, 0}, {10000, 0, 0}},      {{0, 1, 1}, {2420, 7580, 0}},
        {{0, 0, 2}, {0, 10000, 0}},   {{1, 0, 0}, {0, 0, 10000}},      {{0, 1, 0}, {10000, 0, 0}},
        {{0, 0, 1}, {0, 10000, 0}},
    };
    for (const auto& [hand, chances] : cases)
        EXPECT_EQ(countChances(hand), chances) << hand.atk << hand.mag << hand.gad;
}

TEST(CardChoice, RollsOnlyAsOftenAsItMust) {
    struct Case {
        Hand hand;
        std::vector<int> rolls;
        CardKind wanted;
    };
    const std::vector<Case> cases{
        {{4, 0, 0}, {}, CARD_GAD},       {{3, 1, 0}, {70}, CARD_GAD},     {{3, 1, 0}, {71}, CARD_ATK},
        {{3, 1, 0}, {96, 72}, CARD_GAD}, {{3, 1, 0}, {96, 73}, CARD_ATK}, {{2, 2, 0}, {95}, CARD_ATK},
    };
    for (const Case& given : cases) {
        std::size_t used = 0;
        // at() throws when more rolls are asked for than listed; the check of used catches a roll
        // left over.
        EXPECT_EQ(chooseAnswer(given.hand, [&] { return given.rolls.at(used++); }), given.wanted);
        EXPECT_EQ(used, given.rolls.size());
    }
}
