// Measures the game in a real window, against a bare SDL loop in the same run, and prints one table. Its last rows
// play a duel and the campaign again while another program writes to the same disk. A frame that is late then is
// blamed on the save only when the main thread's time in the save's files made it late (`Frame::lateForTheSave`).

#include "bench/Program.h"
#include "bench/Recorder.h"
#include "bench/SaveClock.h"
#include "rules/StageData.h"
#include "tests/support/PlayerBot.h"
#include "tests/support/ProcessTable.h"
#include "tests/support/WebServer.h"
#include "ui/WebviewManager.h"

#include <fmt/core.h>

#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <fstream>
#include <numeric>
#include <optional>
#include <sstream>
#include <thread>

using namespace bench;
using namespace testing_support;
using velmora::ScreenId;

namespace {

const std::string GameProgram = "'" VELMORA_BUILD_DIR "/velmora' --verbose";
const std::string FloorProgram = "'" VELMORA_BUILD_DIR "/bench/floor'";
const std::string DiskWriterProgram = "'" VELMORA_BUILD_DIR "/bench/diskwriter'";
constexpr double FrameLimit = 16.7;
// Without a leak the later stages' peak lies 2.5 to 5.9 % above that of stages 2 to 5, since they show more and larger
// pictures; a leak of 40 KB a result, 8.5 MB in all, gives 10.6 %.
constexpr double GrowthLimit = 8.0;
constexpr int NewsPages = 20;
/// In MB. Closed pages of growing length left 0.4 to 0.5 behind, and 7.7 to 10.4 while the heap kept what they freed.
constexpr double NewsPagesGrowthLimit = 3.0;
// In ms. The browser program and its web process start anew for each page.
constexpr double NewsTapLimit = 1500;
constexpr double ManualTapLimit = 2500;
/// In % of a core. A still page costs WebKit's own timers under 1; one that draws 60 frames a second, over 100.
constexpr double StillBrowserLimit = 5;
/// In MB: the web process's own limit, which no process of the browser should pass for a page that never ends.
constexpr double StreamMemoryLimit = 768;
/// In s: a news page's time limit.
constexpr double StoppedPageLimit = 12;

class Stopwatch {
public:
    double milliseconds() const { return std::chrono::duration<double, std::milli>(Clock::now() - m_start).count(); }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point m_start = Clock::now();
};

/// The time and the save's work on the main thread of one frame, or of one change of screen.
struct Frame {
    double milliseconds = 0;
    SaveWork save;

    bool late() const { return milliseconds > FrameLimit; }
    /// It would have been in time without the save, or the save alone made it late.
    bool lateForTheSave() const {
        return late() && (milliseconds - save.milliseconds <= FrameLimit || save.milliseconds > FrameLimit);
    }
};

class FrameWatch {
public:
    Frame frame() const { return {m_watch.milliseconds(), saveWorkSoFar() - m_save}; }

private:
    Stopwatch m_watch;
    SaveWork m_save = saveWorkSoFar();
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

/// What the programs that kept the disk busy did, all told.
struct {
    double megabytes = 0;
    double megabytesPerSync = 0;
    double slowestSync = 0;
    std::vector<double> medianSyncs;
} writing;

/// Another program that writes to the disk that holds the folder, and syncs, for as long as this lives.
class BusyDisk {
public:
    /// A file of at most this much, written at this rate, for at most that long if the benchmark hangs. At this rate
    /// the game's syncs still wait tens of milliseconds at times, and a run writes a few gigabytes, not a hundred.
    static constexpr int Megabytes = 256;
    static constexpr int MegabytesPerSecond = 16;
    static constexpr int Seconds = 600;

    explicit BusyDisk(const std::string& folder)
        : m_writer(fmt::format("{} '{}' {} {} {} {}", DiskWriterProgram, folder, Megabytes, MegabytesPerSecond, Seconds,
                               getpid())) {
        if (const std::string line = m_writer.nextLine(); line != "Writing\n")
            throw std::runtime_error("cannot keep the disk busy: " + line);
    }

    /// Stops it, and adds what it did to `writing`.
    void stop() {
        double megabytes = 0;
        double medianSync = 0;
        double slowestSync = 0;
        std::string end;
        std::istringstream(m_writer.finish()) >> megabytes >> writing.megabytesPerSync >> medianSync >> slowestSync >>
            end;
        if (end != "stopped")
            throw std::runtime_error("the disk was not kept busy to the end");
        writing.megabytes += megabytes;
        writing.slowestSync = std::max(writing.slowestSync, slowestSync);
        writing.medianSyncs.push_back(medianSync);
    }

private:
    Program m_writer;
};

enum class Disk { Quiet, Busy };

struct Campaign {
    double highestMegabytes = 0;
    /// From the end of stage 1 to that of stage 5, past the opening and the first loads, and from there to the last.
    double earlyMegabytes = 0;
    double lateMegabytes = 0;
    Frame slowestChange;
    std::string slowestChangeName;
    /// Of the steps of its battles, which are drawn only now and then: those in which the save wrote, and those in
    /// which the save alone took longer than a frame may.
    int battleStepsWithCommits = 0;
    int battleStepsLateForTheSave = 0;
};

/// Draws the first frame of every screen, and often enough in between to load all but the most fleeting images.
Campaign playCampaignDrawn(Disk disk) {
    constexpr int StepsPerFrame = 47;
    Campaign result;
    WindowedGame game;
    std::optional<BusyDisk> busy;
    if (disk == Disk::Busy)
        busy.emplace(game.dataFolder());
    game.present();
    std::weak_ptr<engine::Node> shown = game.runner().scene();
    ScreenId shownId = game.screen();
    FrameWatch sinceLastStep;
    game.afterStep = [&, steps = 0]() mutable {
        const bool changed = shown.expired();
        if (changed || ++steps % StepsPerFrame == 0)
            game.present();
        const Frame step = sinceLastStep.frame();
        if (!changed && game.screen() == ScreenId::Battle) {
            result.battleStepsWithCommits += step.save.writes > 0 ? 1 : 0;
            result.battleStepsLateForTheSave += step.save.milliseconds > FrameLimit ? 1 : 0;
        }
        if (changed && step.milliseconds > result.slowestChange.milliseconds) {
            result.slowestChange = step;
            result.slowestChangeName =
                fmt::format("{} to {}", velmora::screenName(shownId), velmora::screenName(game.screen()));
        }
        shown = game.runner().scene();
        shownId = game.screen();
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
    if (busy)
        busy->stop();
    return result;
}

/// Every frame of one match, from the making of its screen on. A recording folder takes them down for the floor.
std::vector<Frame> playDuel(Disk disk, const std::string& recordingFolder = {}) {
    WindowedGame game;
    PlayerBot bot(game);
    bot.playUntilStageWon(20); // by now both fighters have two skills
    game.present();

    std::optional<Recorder> recorder;
    if (!recordingFolder.empty())
        recorder.emplace(recordingFolder);
    std::optional<BusyDisk> busy;
    if (disk == Disk::Busy)
        busy.emplace(game.dataFolder());
    std::vector<Frame> frames;
    FrameWatch sinceLastStep;
    game.afterStep = [&] {
        if (game.screen() == ScreenId::Battle) {
            game.present();
            frames.push_back(sinceLastStep.frame());
            if (recorder)
                recorder->record(game.runner().compose());
        }
        sinceLastStep = {};
    };
    game.tap("2chselect/b_next.png");
    bot.finishABattle();
    if (busy)
        busy->stop();
    return frames;
}

std::vector<double> millisecondsOf(const std::vector<Frame>& frames) {
    std::vector<double> milliseconds(frames.size());
    std::ranges::transform(frames, milliseconds.begin(), &Frame::milliseconds);
    return milliseconds;
}

double playCampaignUndrawn() {
    const Stopwatch watch;
    Game game;
    game.launch();
    PlayerBot(game).playToEnding();
    return watch.milliseconds() / 1000;
}

/// A long page of words that no other page has, as a manual's.
std::string newsPage(int number) {
    constexpr std::array Words{"manual", "option", "reference", "release", "section", "example", "function", "value"};
    std::string page = fmt::format("<h1>Notes {}</h1>", number);
    for (int paragraph = 0; paragraph < 100 + number * 40; ++paragraph) {
        page += "<p>";
        for (int word = 0; word < 40; ++word)
            page += fmt::format("{}{} ", Words.at(static_cast<std::size_t>(word) % Words.size()), number * 1000 + word);
    }
    return page;
}

/// Opens the title, and gives the news page's view that it has built.
Ref<engine::WebView> titleNewsView(WindowedGame& game) {
    game.open(ScreenId::Title);
    auto view = firstNodeOf<engine::WebView>(game.runner().scene());
    if (!view)
        throw std::runtime_error("the title has no news page");
    return view;
}

/// The resident memory once the first news page has been closed, and once the last has, in MB.
std::pair<double, double> openAndCloseNewsPages() {
    using namespace std::chrono_literals;
    WebServer server;
    WindowedGame game;
    auto& news = *velmora::WebviewManager::get_instance();
    news.setNewsServer(server.url());
    const Ref<engine::WebView> view = titleNewsView(game);
    const auto stepDrawn = [&](int steps) {
        for (int step = 0; step < steps; ++step) {
            game.step();
            game.present();
        }
    };

    double afterFirst = 0;
    for (int page = 0; page < NewsPages; ++page) {
        server.serve("/popup/andwhatsnew.html", newsPage(page));
        news.openWebview();
        while (view->loading()) {
            stepDrawn(1);
            std::this_thread::sleep_for(1ms);
        }
        if (!view->showsPage())
            throw std::runtime_error("a news page did not show");
        // Down a few screens, as a reader would.
        for (int screen = 0; screen < 4; ++screen) {
            game.wheel({640, 360}, -6);
            stepDrawn(10);
        }
        news.CloseWebview();
        stepDrawn(10);
        if (page == 0)
            afterFirst = statusMegabytes("VmRSS:");
    }
    news.setNewsServer({});
    return {afterFirst, statusMegabytes("VmRSS:")};
}

/// About this many bytes of a library's manual: sections of headings, paragraphs, a list and an example.
std::string manual(std::size_t bytes) {
    std::string page = "<!DOCTYPE html><meta charset=utf-8><title>Manual</title><h1>A library's manual</h1>";
    for (int section = 1; page.size() < bytes; ++section) {
        page += fmt::format("<h2 id=s{0}>{0} Section {0}</h2>", section);
        for (int paragraph = 0; paragraph < 6; ++paragraph)
            page += fmt::format("<p>Function <code>call_{}_{}</code> takes a context, a length and a buffer, and "
                                "writes the digest of the data given so far. It may be called again after more "
                                "data has come; <em>nothing</em> of the state is freed until the context is.</p>",
                                section, paragraph);
        page += "<ul><li>first value</li><li>second value</li><li>third value</li></ul>";
        page += fmt::format("<pre>struct ctx_{0} ctx;\ninit_{0}(&amp;ctx);\nupdate_{0}(&amp;ctx, length, data);"
                            "\ndigest_{0}(&amp;ctx, size, out);</pre>",
                            section);
    }
    return page;
}

/// The peak resident memory of a process, in MB; 0 once it has gone.
double peakMegabytesOf(pid_t id) {
    std::ifstream status(fmt::format("/proc/{}/status", id));
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:"))
            return std::stod(line.substr(6)) / 1024;
    }
    return 0;
}

/// Opens the title's news page from a server, steps until the page has been given up, and gives the most that any
/// process of the browser held meanwhile, and the most that the network process held, in MB.
std::pair<double, double> holdWhileAStreamIsRefused() {
    using namespace std::chrono_literals;
    WebServer server;
    server.stream("/popup/andwhatsnew.html", 1024);
    WindowedGame game;
    auto& news = *velmora::WebviewManager::get_instance();
    news.setNewsServer(server.url());
    const Ref<engine::WebView> view = titleNewsView(game);
    news.openWebview();
    double most = 0;
    double network = 0;
    const Stopwatch watch;
    do {
        for (const ProcessEntry& process : processesOfGroup(browserGroup())) {
            const double megabytes = peakMegabytesOf(process.id);
            most = std::max(most, megabytes);
            if (process.name == "WPENetworkProce")
                network = std::max(network, megabytes);
        }
        game.step();
        game.present();
        std::this_thread::sleep_for(5ms);
        if (watch.milliseconds() > 120000)
            throw std::runtime_error("a page without end was never given up");
    } while (view->loading() || view->showsPage());
    news.CloseWebview();
    news.setNewsServer({});
    return {most, network};
}

/// In s, from the moment the web process of a shown news page stops to the notice.
double timeStoppedPageNotice() {
    using namespace std::chrono_literals;
    WindowedGame game;
    auto& news = *velmora::WebviewManager::get_instance();
    const Ref<engine::WebView> view = titleNewsView(game);
    news.openWebview();
    while (view->loading()) {
        game.step();
        std::this_thread::sleep_for(1ms);
    }
    const std::vector<ProcessEntry> group = processesOfGroup(browserGroup());
    const auto web = std::ranges::find(group, "WPEWebProcess", &ProcessEntry::name);
    if (!view->showsPage() || web == group.end())
        throw std::runtime_error("the news page did not show");
    const Stopwatch watch;
    kill(web->id, SIGSTOP);
    while (view->showsPage()) {
        game.step();
        std::this_thread::sleep_for(1ms);
        if (watch.milliseconds() > 60000)
            throw std::runtime_error("a stopped page was never given up");
    }
    const double seconds = watch.milliseconds() / 1000;
    news.CloseWebview();
    return seconds;
}

/// The medians, in ms, from a tap on the title's news button to the page's first frame: the game's own page, and a
/// manual of 500 KB from a news server.
std::pair<double, double> timeNewsTaps() {
    using namespace std::chrono_literals;
    constexpr int Rounds = 5;
    WebServer server;
    server.serve("/popup/andwhatsnew.html", manual(500 * 1024));
    WindowedGame game;
    auto& news = *velmora::WebviewManager::get_instance();
    const Ref<engine::WebView> view = titleNewsView(game);
    const auto timeOne = [&] {
        const Stopwatch watch;
        game.tap("1main/b_moregame.png");
        do {
            game.step();
            game.present();
            std::this_thread::sleep_for(1ms);
        } while (view->loading());
        const double milliseconds = watch.milliseconds();
        if (!view->showsPage())
            throw std::runtime_error("a news page did not show");
        news.CloseWebview();
        for (int step = 0; step < 10; ++step)
            game.step();
        return milliseconds;
    };
    std::array<double, 2> medians{};
    for (const bool fromServer : {false, true}) {
        news.setNewsServer(fromServer ? server.url() : std::string());
        std::vector<double> times;
        for (int round = 0; round < Rounds; ++round)
            times.push_back(timeOne());
        medians.at(fromServer ? 1 : 0) = percentile(times, 0.5);
    }
    news.setNewsServer({});
    return {medians[0], medians[1]};
}

/// The processor time of the browser's processes so far, in seconds.
double browserProcessorSeconds() {
    double seconds = 0;
    for (const ProcessEntry& process : processesOfGroup(browserGroup())) {
        clockid_t clock{};
        timespec time{};
        if (clock_getcpuclockid(process.id, &clock) == 0 && clock_gettime(clock, &time) == 0)
            seconds += static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
    }
    return seconds;
}

/// In percent of one core: the browser's processes while a manual of 500 KB, scrolled a few screens down, stands
/// still, its scroll mark gone.
double browserLoadWhileStill() {
    using namespace std::chrono_literals;
    WebServer server;
    server.serve("/popup/andwhatsnew.html", manual(500 * 1024));
    WindowedGame game;
    auto& news = *velmora::WebviewManager::get_instance();
    news.setNewsServer(server.url());
    const Ref<engine::WebView> view = titleNewsView(game);
    const auto runFor = [&](std::chrono::milliseconds time) {
        for (const auto end = std::chrono::steady_clock::now() + time; std::chrono::steady_clock::now() < end;) {
            game.step();
            game.present();
            std::this_thread::sleep_for(16ms);
        }
    };
    news.openWebview();
    while (view->loading())
        runFor(1ms);
    if (!view->showsPage())
        throw std::runtime_error("a news page did not show");
    for (int screen = 0; screen < 4; ++screen) {
        game.wheel({640, 360}, -6);
        runFor(200ms);
    }
    runFor(3s);
    const Stopwatch watch;
    const double before = browserProcessorSeconds();
    runFor(5s);
    const double load = (browserProcessorSeconds() - before) * 1000 / watch.milliseconds() * 100;
    news.CloseWebview();
    news.setNewsServer({});
    return load;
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

    /// Counts are given as `int`s.
    template <class Number>
    void row(const std::string& measure, Number value, Number limit, const std::string& floor = "") {
        const bool met = value <= limit;
        m_allMet = m_allMet && met;
        fmt::print(Columns, measure, number(value), floor, number(limit), met ? "ok" : "MISSED");
    }

    /// A figure without a limit, to read beside the others.
    template <class Number>
    void figure(const std::string& measure, Number value) {
        fmt::print(Columns, measure, number(value), "", "", "");
    }

    void againstFloor(const std::string& measure, double value, double floor, double factor) {
        row(fmt::format("{} (at most {} x floor)", measure, factor), value, floor * factor, number(floor));
    }

    bool allMet() const { return m_allMet; }

private:
    static constexpr std::string_view Columns = "{:<78}{:>9}{:>9}{:>9}  {}\n";
    static std::string number(double value) { return fmt::format("{:.2f}", value); }
    static std::string number(int count) { return fmt::format("{}", count); }

    bool m_allMet = true;
};

std::string slowestChange(const Campaign& campaign) {
    return fmt::format("Slowest change of screen, ms: {}, {:.1f} in the save, {} syncs", campaign.slowestChangeName,
                       campaign.slowestChange.save.milliseconds, campaign.slowestChange.save.syncs);
}

bool measure() {
    // First, while the process's peak memory is still that of the campaign alone.
    const Campaign campaign = playCampaignDrawn(Disk::Quiet);
    if (timedFilesSoFar() == 0)
        throw std::runtime_error("the save's files went past the clock that times them");

    const TempFolder recording;
    const std::vector<Frame> duel = playDuel(Disk::Quiet, recording.path());
    const std::vector<double> frames = millisecondsOf(duel);
    double floorFrame = 0;
    double floorMegabytes = 0;
    Program floor(FloorProgram + " '" + recording.path() + "'");
    floor.waitForFirstFrame();
    std::istringstream(floor.nextLine()) >> floorFrame >> floorMegabytes;

    const auto [gameStart, floorStart] = timeFirstFrames();
    const double undrawn = playCampaignUndrawn();
    const double background = loadInBackground();

    const auto [newsAfterFirst, newsAfterLast] = openAndCloseNewsPages();
    const auto [newsTap, manualTap] = timeNewsTaps();
    const double browserStill = browserLoadWhileStill();
    const auto [streamMost, streamNetwork] = holdWhileAStreamIsRefused();
    const double stoppedNotice = timeStoppedPageNotice();

    const std::vector<Frame> busyDuel = playDuel(Disk::Busy);
    const Campaign busyCampaign = playCampaignDrawn(Disk::Busy);
    const auto count = [&](auto condition) { return static_cast<int>(std::ranges::count_if(busyDuel, condition)); };

    Table table;
    const double meanFrame = std::reduce(frames.begin(), frames.end()) / static_cast<double>(frames.size());
    table.againstFloor("Battle frame, mean, ms", meanFrame, floorFrame, 1.15);
    table.row(fmt::format("Battle frame, 99th percentile of {}, ms", frames.size()), percentile(frames, 0.99),
              FrameLimit);
    table.againstFloor("Process start to first frame, ms", gameStart, floorStart, 2);
    table.row(slowestChange(campaign), campaign.slowestChange.milliseconds, 100.0);
    table.againstFloor("Peak memory after stage 62, MB", campaign.highestMegabytes, floorMegabytes, 1.6);
    table.row("Growth of the peak since stage 5, %", (campaign.lateMegabytes / campaign.earlyMegabytes - 1) * 100,
              GrowthLimit);
    table.row("The bot's whole campaign, undrawn, s", undrawn, 30.0);
    table.row("Processor use in the background, % of a core", background, 1.0);
    table.row(fmt::format("Resident memory after {} news pages, growth since the first, MB", NewsPages),
              newsAfterLast - newsAfterFirst, NewsPagesGrowthLimit);
    table.row("News tap to the page's first frame, the game's own page, ms", newsTap, NewsTapLimit);
    table.row("News tap to the page's first frame, a manual of 500 KB, ms", manualTap, ManualTapLimit);
    table.row("Browser's processes, a scrolled manual standing still, % of a core", browserStill, StillBrowserLimit);
    table.row("Most that a browser process held while a page of 1 GB was refused, MB", streamMost, StreamMemoryLimit);
    table.figure("  of it, the most that the network process held, MB", streamNetwork);
    table.row("Notice after the news page's web process stops, s", stoppedNotice, StoppedPageLimit);
    table.figure("Syncs on the main thread in one duel",
                 std::transform_reduce(duel.begin(), duel.end(), 0, std::plus(),
                                       [](const Frame& frame) { return frame.save.syncs; }));

    fmt::print("With another program writing to the same disk:\n");
    table.figure(fmt::format("Battle frame, 99th percentile of {}, ms", busyDuel.size()),
                 percentile(millisecondsOf(busyDuel), 0.99));
    table.figure(slowestChange(busyCampaign), busyCampaign.slowestChange.milliseconds);
    table.figure("Battle frames over 16.7 ms", count(&Frame::late));
    table.figure("  of them with a commit in them",
                 count([](const Frame& frame) { return frame.late() && frame.save.writes > 0; }));
    table.row("  of them late for the save", count(&Frame::lateForTheSave), 0);
    table.figure("Most time in the save in one battle frame, ms",
                 std::transform_reduce(
                     busyDuel.begin(), busyDuel.end(), 0.0, [](double a, double b) { return std::max(a, b); },
                     [](const Frame& frame) { return frame.save.milliseconds; }));
    table.figure("Battle steps of the campaign that save", busyCampaign.battleStepsWithCommits);
    table.row("  of them with over 16.7 ms in the save", busyCampaign.battleStepsLateForTheSave, 0);
    fmt::print(
        "The other program wrote {:.0f} MB, {} MB a second, and synced each {:.0f} MB in {:.1f} ms at the median "
        "and {:.1f} ms at most\n",
        writing.megabytes, BusyDisk::MegabytesPerSecond, writing.megabytesPerSync, percentile(writing.medianSyncs, 0.5),
        writing.slowestSync);
    return table.allMet();
}

} // namespace

int main() {
    try {
        timeTheSave();
        return measure() ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench: %s\n", error.what());
        return 2;
    }
}
