#include "engine/store/Store.h"
#include "rules/StageData.h"
#include "state/DataManager.h"
#include "state/HandOver.h"
#include "state/Quest.h"
#include "tests/support/BattleBot.h"
#include "tests/support/Game.h"
#include "tests/support/PreparedSave.h"
#include "tests/support/Process.h"
#include "tests/support/SaveWrites.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

namespace {

using namespace velmora;
using namespace testing_support;
using engine::store;
using Values = engine::Store::Values;
using Clock = std::chrono::steady_clock;

constexpr int KILLS = 200;
/// The other kills stop the game inside the change's writes.
constexpr int TIMED_KILLS_ONE_IN = 4;

/// Writes that belong together, and the way to them through the real screens.
struct Change {
    const char* name;
    std::function<void(DataManager&)> prepare;
    ScreenId screen;
    /// The last tap makes the change; with none, opening the screen does.
    std::vector<std::string> taps{};
    /// For a change that comes in its own time, as a battle's end does: what brings it close, and what lets it come.
    std::function<void(Game&)> approach{};
    std::function<void(Game&)> arrive{};
};

void completeQuest(int slot, int count = 1000) {
    constexpr int WIN_MATCHES = 1;
    store().setInt(fmt::format("questnum{}", slot), WIN_MATCHES);
    store().setInt(fmt::format("questcount{}", slot), count);
    DataManager::get_instance()->setDailyCheck(DAILY_REWARD_OPEN, DAILY_REWARD);
    Quest::loadAll();
}

void nothingMore(DataManager& /*data*/) {}

/// A campaign stage that a strong hero wins round after round, with quests that count the win.
void campaignStage(DataManager& data, int stage) {
    data.setBattleType(BATTLE_CAMPAIGN);
    data.setPlayerLV(999);
    data.setChapter(1, CHAPTER_PLAYING);
    data.setUnlockStage(stage);
    m_SelectChapter = 1;
    EventIndex = BattleStage = stage;
    EnemyType = 0;
    EnemyLevel = 1;
    for (int slot = 1; slot <= QUEST_SLOT_COUNT; ++slot)
        completeQuest(slot, 0);
}

/// Up to the second round, which wins the match.
void winFirstRound(Game& game) {
    BattleBot bot(game);
    while (!game.shows("4ingame/wol_win.png"))
        bot.act();
}

void winMatch(Game& game) {
    BattleBot(game).play();
}

const std::vector<Change> CHANGES{
    {"level-up", nothingMore, ScreenId::Select, {"2chselect/b_lvup.png"}},
    {"skill upgrade", nothingMore, ScreenId::Select, {"2chselect/b_skillup.png"}},
    {"second skill", nothingMore, ScreenId::Select, {"2chselect/b_skillbuy.png"}},
    {"gold pack", nothingMore, ScreenId::Title, {"1main/b_goldplus.png", "5etc/b_buy.png"}},
    {"quest skip", nothingMore, ScreenId::Title, {"1main/b_quest.png", "5etc/b_skip.png", "5etc/b_yes.png"}},
    {"daily reward", [](DataManager&) { completeQuest(1); }, ScreenId::Title, {"1main/b_quest.png", "5etc/b_ok.png"}},
    {"quest reward", [](DataManager&) { completeQuest(2); }, ScreenId::Title, {"1main/b_quest.png", "5etc/b_ok.png"}},
    {"news reward",
     [](DataManager&) { store().setBool("isMoreReward", true); },
     ScreenId::Title,
     {"1main/b_moregame.png"}},
    {"new day", [](DataManager& data) { data.setDailyCheck(10101, DAILY_DATE); }, ScreenId::Logo},
    {"giving up a chapter",
     [](DataManager& data) {
         data.setChapter(2, CHAPTER_PLAYING);
         data.setUnlockStage(3);
         data.setSelectStage(1); // The stage map stores its choice apart.
     },
     ScreenId::Chapter,
     {"3stgselect/chapter1.png", "5etc/b_yes.png"}},
    {"ending", [](DataManager&) { prepareSave(CHAPTER_COUNT, 1); }, ScreenId::Chapter},
    {"survival reward",
     [](DataManager& data) {
         data.setBattleType(BATTLE_SURVIVAL);
         data.setSur(8, 30);
     },
     ScreenId::Result},
    {"charge record",
     [](DataManager& data) {
         data.setBattleType(BATTLE_CHARGE);
         data.setChargeResult(RESULT_WIN);
         ChargeMode = data.getChargeMAX();
     },
     ScreenId::Result},
    {"campaign win", [](DataManager& data) { campaignStage(data, 2); }, ScreenId::Battle, {}, winFirstRound, winMatch},
    {"boss win",
     [](DataManager& data) { campaignStage(data, g_StageData[0].stageCount); },
     ScreenId::Battle,
     {},
     winFirstRound,
     winMatch},
};

/// The child's part: stops just short of the change, makes it when told to, and waits to be killed. Told a row, it
/// stops there instead (see `SaveWrites`).
void playChange(const Change& change, const std::string& dataFolder) {
    SaveWrites writes;
    Game game({.dataFolder = dataFolder});
    DataManager& data = *DataManager::get_instance();
    store().replaceAll({});
    {
        const engine::Store::Transaction quickly(store());
        prepareSave(0, 1);
        data.setGold(5000);
        data.setVesk(500);
        Quest::loadAll();
        change.prepare(data);
    }

    std::function<void()> next = [&] { game.open(change.screen); };
    for (const std::string& image : change.taps)
        std::exchange(next, [&] { game.tap(image); })();
    if (change.arrive) {
        next();
        change.approach(game);
        next = [&] { change.arrive(game); };
    }

    std::cout << "ready" << std::endl;
    // The whole line, so that the wait below is for the kill and not for what is left of it.
    std::string row;
    std::getline(std::cin, row);
    writes.count(std::stoi(row));
    next();
    std::cout << "rows " << writes.rows() << "\ndone" << std::endl;
    std::cin.get();
}

class Kill : public testing::Test {
protected:
    struct Outcome {
        Values before;
        Values after;
        /// Whether the game had got past the change when it died, and the rows that the change wrote then.
        bool done;
        int rows;
        /// Whether it died while writing, before the commit.
        bool writing;
        Clock::duration lived;
    };

    /// Kills the game as it writes this row of the change, or this long after the change began, or else once it is
    /// done.
    Outcome killDuring(const Change& change, int row, std::optional<Clock::duration> delay = std::nullopt) {
        Process game([&] { playChange(change, m_folder.path()); });
        EXPECT_TRUE(game.awaitOutput("ready")) << game.output();
        const Values before = saved();

        const Clock::time_point start = Clock::now();
        game.write(fmt::format("{}\n", row));
        if (row > 0)
            EXPECT_TRUE(game.awaitOutput("writing")) << change.name << ", row " << row << ": " << game.output();
        else if (delay)
            std::this_thread::sleep_for(*delay);
        else
            game.awaitOutput("done");
        const Clock::duration lived = Clock::now() - start;
        EXPECT_EQ(game.kill(SIGKILL), 128 + SIGKILL) << game.output();
        const std::string& output = game.output();
        const std::size_t rows = output.rfind("rows ");
        return {before,
                saved(),
                output.ends_with("done\n"),
                rows == std::string::npos ? 0 : std::atoi(output.c_str() + rows + 5),
                output.ends_with("writing\n"),
                lived};
    }

private:
    /// Opens the save as a launch does.
    Values saved() const {
        const std::string file = m_folder.path() + "/save.db";
        Values values = engine::Store(file).all();
        EXPECT_FALSE(std::filesystem::exists(file + ".damaged"));
        return values;
    }

    /// One for all the kills, so that each launch finds what the last left behind.
    TempFolder m_folder;
};

TEST_F(Kill, LeavesEachChangeWholeOrUndoneAndLosesNothingCommitted) {
    std::vector<Outcome> undisturbed;
    for (const Change& change : CHANGES) {
        const Outcome& outcome = undisturbed.emplace_back(killDuring(change, 0));
        const auto isNew = [&](const auto& entry) { return std::ranges::count(outcome.before, entry) == 0; };
        ASSERT_GE(std::ranges::count_if(outcome.after, isNew), 2) << change.name;
        ASSERT_GE(outcome.rows, 2) << change.name;
    }

    std::mt19937 random(1);
    int writing = 0;
    int undone = 0;
    for (int kill = 0; kill < KILLS; ++kill) {
        const Change& change = CHANGES[kill % CHANGES.size()];
        const Outcome& whole = undisturbed[kill % CHANGES.size()];
        const bool timed = kill % TIMED_KILLS_ONE_IN == 0;
        // One more than the rows is the commit itself.
        const int row = timed ? 0 : std::uniform_int_distribution(1, whole.rows + 1)(random);
        const Clock::duration delay(std::uniform_int_distribution<Clock::rep>(0, whole.lived.count())(random));

        const Outcome outcome = killDuring(change, row, delay);
        writing += outcome.writing ? 1 : 0;
        if (!timed)
            ASSERT_TRUE(outcome.writing && outcome.after == outcome.before) << change.name << ", row " << row;
        else if (!outcome.done && outcome.after == outcome.before)
            ++undone;
        else
            ASSERT_EQ(outcome.after, whole.after) << change.name << ", kill " << kill;
    }
    fmt::print("{} of {} kills came while a change was being written, and {} more before it\n", writing, KILLS, undone);
}

} // namespace
