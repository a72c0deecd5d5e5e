/*
 * Plays 1000 random inputs per seed on a new, a mid-game and a damaged save, checking gold and
 * vesk after each one. Afterwards an ordinary bot must still be able to finish a battle, and the
 * warnings are judged by the kind of save. Each seed builds its own game and player, which are
 * gone before the leak check runs.
 */
#include "tests/abuse/RandomPlayer.h"
#include "state/DataManager.h"
#include "tests/support/PlayerBot.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using namespace velmora;
using namespace testing_support;
using engine::store;
using testing::HasSubstr;
using Save = RandomPlayer::Save;

constexpr int INPUTS_PER_SEED = 1000;

unsigned setting(const char* name, unsigned fallback) {
    const char* value = std::getenv(name);
    return value ? std::stoul(value) : fallback;
}

bool hasLeaked() {
#ifdef __SANITIZE_ADDRESS__
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}

// The seed also picks the window, 1280 by 720 when even and 1280 by 960 when odd. A failed ASSERT
// leaves only this function; the caller's loop then stops on HasFailure.
void abuse(Save save, unsigned seed) {
    Game game({.window = {1280, seed % 2 == 0 ? 720.0F : 960.0F}, .seed = seed});
    RandomPlayer player(game, seed);
    player.begin(save);

    const DataManager& data = *DataManager::get_instance();
    for (int input = 1; input <= INPUTS_PER_SEED; ++input) {
        player.act();
        ASSERT_GE(std::min(data.getGold(), data.getVesk()), 0) << "after input " << input;
        if (save != Save::Damaged) {
            ASSERT_GE(std::min(store().getInt("Gold"), store().getInt("Vesk")), 0) << "after input " << input;
        }
    }
    player.letGo();
    PlayerBot(game).finishABattle();

    // A damaged file is worth a warning, and nothing else is.
    for (const std::string& warning : game.warnings)
        EXPECT_TRUE(save == Save::Damaged && testing::Value(warning, HasSubstr("save.db"))) << warning;
}

class RandomPlay : public testing::TestWithParam<Save> {};

/// VELMORA_SEEDS sets how many seeds are played from each kind of save, and VELMORA_FIRST_SEED the first of them.
TEST_P(RandomPlay, BreaksNothingAndLeavesTheGamePlayable) {
    const unsigned first = setting("VELMORA_FIRST_SEED", 1);
    const unsigned count = setting("VELMORA_SEEDS", 10);
    for (unsigned seed = first; seed < first + count && !HasFailure(); ++seed) {
        // Said beforehand, since a crash leaves no chance to.
        fmt::print(stderr, "VELMORA_FIRST_SEED={}\n", seed);
        abuse(GetParam(), seed);
        EXPECT_FALSE(hasLeaked());
    }
}

// Indexed by position in the Values list below, so both lists need the same order.
constexpr std::array SAVE_NAMES{"New", "MidGame", "Damaged"};
INSTANTIATE_TEST_SUITE_P(Save, RandomPlay, testing::Values(Save::New, Save::MidGame, Save::Damaged),
                         [](const auto& test) { return SAVE_NAMES.at(test.index); });

} // namespace
