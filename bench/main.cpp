// Measures the game in a real window, against a bare SDL loop in the same run, and prints one table.

#include "bench/Program.h"
#include "bench/Recorder.h"
#include "rules/StageData.h"
#include "tests/support/PlayerBot.h"

#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <sstream>
#include <thread>

using namespace bench;
using namespace testing_support;
using velmora::ScreenId;

namespace {

const std::string GameProgram = "'" VELMORA_BUILD_DIR "/velmora' --verbose";
const std::string FloorProgram = "'" VELMORA_BUILD_DIR "/bench/floor'";

class Stopwatch {
public:
    double milliseconds() const { return std::chrono::duration<double, std::milli>(Clock::now() - m_start).count(); }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point m_start = Clock::now();
};

double percentile(std::vector<double> values, double share) {
    std::ranges::sort(values);
    return values.at(static_cast<std::size_t>(share * static_cast<double>(values.size() - 1)));
}

/// The game from its first launch, with a window and a sound card.
struct WindowedGame : Game {
    WindowedGame() : Game({.soundCard = true}) {
        runner().setView(
            engine::View::window("Velmora", {WindowWidth, WindowHeight}, velmora::AppEntry().surfaceFormat()));
        launch();
    }

    void present() {
        runner().draw();
        runner().view()->present();
    }
};

struct Campaign {
    double highestMegabytes = 0;
    /// From the end of stage 1 to that of stage 5, past the opening and the first loads, and from there to the last.
    double earlyMegabytes = 0;
    double lateMegabytes = 0;
    double slowestChange = 0;
};

/// Draws the first frame of every screen, and often enough in between to load all but the most fleeting images.
Campaign playCampaignDrawn() {
    constexpr int StepsPerFrame = 47;
    Campaign result;
    WindowedGame game;
    game.present();
    std::weak_ptr<engine::Node> shown = game.runner().scene();
    Stopwatch sinceLastStep;
    game.afterStep = [&, steps = 0]() mutable {
        const bool changed = shown.expired();
        if (changed || ++steps % StepsPerFrame == 0)
            game.present();
        if (changed)
            result.slowestChange = std::max(result.slowestChange, sinceLastStep.milliseconds());
        shown = game.runner().scene();
        sinceLastStep = {};
    };

    PlayerBot bot(game);
    bot.playUntilStageWon(1);
    result.highestMegabytes = peakMegabytes();
    clearPeak();
    bot.playUntilStageWon(5);
    result.earlyMegabytes = peakMegabytes();
    clearPeak();
    bot.playUntilStageWon(velmora::CAMPAIGN_STAGES);
    result.lateMegabytes = peakMegabytes();
    result.highestMegabytes = std::max({result.highestMegabytes, result.earlyMegabytes, result.lateMegabytes});
    bot.playToEnding();
    return result;
}

/// The milliseconds of every frame of one match, from the making of its screen on.
std::vector<double> playDuel(const std::string& recordingFolder) {
    WindowedGame game;
    PlayerBot bot(game);
    bot.playUntilStageWon(20); // by now both fighters have two skills
    game.present();

    Recorder recorder(recordingFolder);
    std::vector<double> frames;
    Stopwatch sinceLastStep;
    game.afterStep = [&] {
        if (game.screen() == ScreenId::Battle) {
            game.present();
            frames.push_back(sinceLastStep.milliseconds());
            recorder.record(game.runner().compose());
        }
        sinceLastStep = {};
    };
    game.tap("2chselect/b_next.png");
    bot.finishABattle();
    return frames;
}

double playCampaignUndrawn() {
    const Stopwatch watch;
    Game game;
    game.launch();
    PlayerBot(game).playToEnding();
    return watch.milliseconds() / 1000;
}

/// The medians for the game and for the floor, started in turns.
std::pair<double, double> timeFirstFrames() {
    const auto timeOne = [](const std::string& command) {
        const Stopwatch watch;
        Program program(command);
        program.waitForFirstFrame();
        return watch.milliseconds();
    };
    std::vector<double> game;
    std::vector<double> floor;
    for (int round = 0; round < 9; ++round) {
        game.push_back(timeOne(GameProgram));
        floor.push_back(timeOne(FloorProgram));
    }
    return {percentile(game, 0.5), percentile(floor, 0.5)};
}

/// In percent of one core.
double loadInBackground() {
    using namespace std::chrono_literals;
    Program game(GameProgram);
    game.waitForFirstFrame();
    if (std::system("xdotool search --name '^Velmora$' windowunmap --sync") != 0)
        throw std::runtime_error("cannot hide the game's window");
    std::this_thread::sleep_for(1s);
    const Stopwatch watch;
    const double before = game.processorSeconds();
    std::this_thread::sleep_for(3s);
    return (game.processorSeconds() - before) * 1000 / watch.milliseconds() * 100;
}

class Table {
public:
    Table() { fmt::print(Columns, "measure", "game", "floor", "limit", ""); }

    void row(const std::string& measure, double value, double limit, const std::string& floor = "") {
        const bool met = value <= limit;
        m_allMet = m_allMet && met;
        fmt::print(Columns, measure, number(value), floor, number(limit), met ? "ok" : "MISSED");
    }

    void againstFloor(const std::string& measure, double value, double floor, double factor) {
        row(fmt::format("{} (at most {} x floor)", measure, factor), value, floor * factor, number(floor));
    }

    bool allMet() const { return m_allMet; }

private:
    static constexpr std::string_view Columns = "{:<62}{:>9}{:>9}{:>9}  {}\n";
    static std::string number(double value) { return fmt::format("{:.2f}", value); }

    bool m_allMet = true;
};

bool measure() {
    // First, while the process's peak memory is still that of the campaign alone.
    const Campaign campaign = playCampaignDrawn();

    const TempFolder recording;
    const std::vector<double> frames = playDuel(recording.path());
    double floorFrame = 0;
    double floorMegabytes = 0;
    Program floor(FloorProgram + " '" + recording.path() + "'");
    floor.waitForFirstFrame();
    std::istringstream(floor.nextLine()) >> floorFrame >> floorMegabytes;

    const auto [gameStart, floorStart] = timeFirstFrames();
    const double undrawn = playCampaignUndrawn();
    const double background = loadInBackground();

    Table table;
    const double meanFrame = std::reduce(frames.begin(), frames.end()) / static_cast<double>(frames.size());
    table.againstFloor("Battle frame, mean, ms", meanFrame, floorFrame, 1.15);
    table.row(fmt::format("Battle frame, 99th percentile of {}, ms", frames.size()), percentile(frames, 0.99), 16.7);
    table.againstFloor("Process start to first frame, ms", gameStart, floorStart, 2);
    table.row("Slowest change of screen, ms", campaign.slowestChange, 100);
    table.againstFloor("Peak memory after stage 62, MB", campaign.highestMegabytes, floorMegabytes, 1.6);
    table.row("Growth of the peak since stage 5, %", (campaign.lateMegabytes / campaign.earlyMegabytes - 1) * 100, 5);
    table.row("The bot's whole campaign, undrawn, s", undrawn, 30);
    table.row("Processor use in the background, % of a core", background, 1);
    return table.allMet();
}

} // namespace

int main() {
    try {
        return measure() ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench: %s\n", error.what());
        return 2;
    }
}
