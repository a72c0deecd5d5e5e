#include "tests/program/VirtualDisplay.h"
#include "tests/support/Harness.h"
#include "tests/support/PreparedSave.h"
#include "tests/support/SaveFile.h"
#include "tests/support/WebServer.h"

#include <fmt/ranges.h>
#include <gmock/gmock.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace testing_support;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;
using Point = VirtualDisplay::Point;

constexpr const char* PROGRAM = VELMORA_BUILD_DIR "/velmora";

constexpr Point CAMPAIGN{640, 500};
constexpr Point FIRST_CHAPTER{320, 160};
constexpr Point PLAY_OR_NEXT{1140, 676};
constexpr Point EXIT_YES{810, 490};
constexpr Point NEWS{976, 644};
/// Along their tops, where the result screen has nothing that a click too many could hit.
constexpr std::array<Point, 4> CARDS{{{76, 580}, {220, 580}, {364, 580}, {508, 580}}};

/// The real program, on a save of its own. Nothing here waits for a time: the log says when a screen has come.
class Program : public testing::Test {
protected:
    Process& start(const std::vector<std::string>& command, const std::string& display) {
        return game.emplace(command, environmentOn(display));
    }

    std::map<std::string, std::string> environmentOn(const std::string& display) const {
        return {
            {"DISPLAY", display},
            {"WAYLAND_DISPLAY", ""},
            {"SDL_VIDEODRIVER", ""},
            {"SDL_AUDIODRIVER", "dummy"},
            {"LC_ALL", "C"},
            {"XDG_DATA_HOME", home.path()},
            // D-Bus and the graphics driver never free some of their memory. The tests without a window check ours.
            {"ASAN_OPTIONS", "detect_leaks=0"},
        };
    }

    testing::AssertionResult reaches(const std::string& screen) {
        if (game->awaitOutput("Screen : " + screen))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << game->output();
    }

    TempFolder home;
    const std::string dataFolder = home.path() + "/velmora";
    std::optional<Process> game;
};

class ProgramOnDisplay : public Program {
protected:
    ~ProgramOnDisplay() override { game.reset(); }

    void launch() { start({PROGRAM, "--verbose"}, display.name()); }

    /// Clicks card after card; the battle ignores those that come at the wrong time.
    bool fight() {
        constexpr int MOST_CLICKS = 2000;
        for (int clicks = 0; clicks < MOST_CLICKS; ++clicks) {
            display.click(CARDS[clicks % CARDS.size()]);
            if (game->awaitOutput("Screen : Result", 0.2))
                return true;
        }
        return false;
    }

    VirtualDisplay display;
};

TEST_F(ProgramOnDisplay, WinsAStageByRealClicksAndExitsWithTheRewardSaved) {
    {
        // A hero this strong wins whatever the cards.
        const Harness earlierGame({.dataFolder = dataFolder});
        prepareSave(0, 999);
    }
    launch();
    ASSERT_TRUE(reaches("Title"));
    display.click(CAMPAIGN);
    ASSERT_TRUE(reaches("Chapter"));
    display.click(FIRST_CHAPTER);
    ASSERT_TRUE(reaches("Stage"));
    display.click(PLAY_OR_NEXT);
    ASSERT_TRUE(reaches("Battle"));
    ASSERT_TRUE(fight()) << game->output();

    display.click(PLAY_OR_NEXT);
    ASSERT_TRUE(reaches("Stage"));
    display.pressEscape();
    ASSERT_TRUE(reaches("Chapter"));
    display.pressEscape();
    ASSERT_TRUE(reaches("Title"));
    display.pressEscape();
    display.click(EXIT_YES);

    EXPECT_EQ(game->awaitExit(), 0) << game->output();
    EXPECT_THAT(game->output(), Not(HasSubstr("Missing")));
    auto saved = SaveFile(dataFolder).values();
    EXPECT_EQ(saved["Gold"], "160");
    EXPECT_EQ(saved["UnlockStage"], "2");
}

TEST_F(ProgramOnDisplay, ExitsCleanlyWhenItsWindowIsClosed) {
    launch();
    ASSERT_TRUE(reaches("Opening"));
    display.closeWindow();
    EXPECT_EQ(game->awaitExit(), 0) << game->output();
}

TEST_F(ProgramOnDisplay, AQuitThatCannotSaveSaysWhatIsLostAndFails) {
    {
        const Harness earlierGame({.dataFolder = dataFolder});
        prepareSave(0, 1);
    }
    launch();
    ASSERT_TRUE(reaches("Title"));
    SaveFile shell(dataFolder);
    shell.hold();
    display.click(CAMPAIGN); // which stores the battle type
    ASSERT_TRUE(reaches("Chapter"));
    display.closeWindow();
    EXPECT_EQ(game->awaitExit(), 1) << game->output();
    EXPECT_THAT(game->output(), MatchesRegex("(.|\n)*are lost: [^\n]*BattleType = 1(.|\n)*"));
}

/// Every file in the folder, with its bytes.
std::map<std::string, std::string> filesIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename()] = fileBytes(entry.path());
    return files;
}

TEST_F(ProgramOnDisplay, ASecondCopyLeavesTheSaveAloneAndAKilledOneLeavesNoLockBehind) {
    {
        const Harness earlierGame({.dataFolder = dataFolder});
        prepareSave(0, 1);
    }
    launch();
    ASSERT_TRUE(reaches("Title"));
    // Held still, the first can change nothing either: whatever changes is the second's doing.
    game->stop();
    const auto before = filesIn(dataFolder);
    Process second({PROGRAM, "--verbose"}, environmentOn(display.name()));
    EXPECT_EQ(second.awaitExit(), 1);
    EXPECT_THAT(second.output(), MatchesRegex("velmora: [^\n]*already running[^\n]*\n"));
    EXPECT_THAT(second.output(), HasSubstr(dataFolder));
    EXPECT_EQ(filesIn(dataFolder), before);
    game->resume();

    game->kill(SIGKILL);
    launch();
    EXPECT_TRUE(reaches("Title"));
}

/// The names of the files in a folder, in the order in which the last descriptor of each closed, from now on.
class Closings {
public:
    explicit Closings(const std::string& folder) : m_watch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (m_watch < 0 || inotify_add_watch(m_watch, folder.c_str(), IN_CLOSE) < 0)
            throw std::runtime_error("cannot watch " + folder);
    }
    Closings(const Closings&) = delete;
    Closings& operator=(const Closings&) = delete;
    ~Closings() { close(m_watch); }

    std::vector<std::string> names() const {
        std::vector<std::string> names;
        alignas(inotify_event) std::array<char, 1 << 16> events{};
        for (ssize_t count = 0; (count = read(m_watch, events.data(), events.size())) > 0;) {
            for (ssize_t at = 0; at < count;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events.data() + at);
                names.emplace_back(event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return names;
    }

private:
    int m_watch;
};

TEST_F(ProgramOnDisplay, LetsGoOfTheFolderOnlyOnceItsFilesAreClosed) {
    launch();
    ASSERT_TRUE(reaches("Opening"));
    const Closings closings(dataFolder);
    display.closeWindow();
    ASSERT_EQ(game->awaitExit(), 0) << game->output();
    const std::vector<std::string> closed = closings.names();
    for (const char* file : {"records.db", "save.db"})
        ASSERT_THAT(closed, testing::Contains(file));
    EXPECT_EQ(closed.back(), "lock") << fmt::format("{}", fmt::join(closed, " "));
}

struct ProcessState {
    pid_t parent = 0;
    char state = 0;
};

/// Nothing once the process is gone.
std::optional<ProcessState> stateOf(pid_t process) {
    std::ifstream stat(fmt::format("/proc/{}/stat", process));
    std::string line;
    if (!std::getline(stat, line))
        return std::nullopt;
    // After the name, which is in brackets and may hold anything.
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    ProcessState state;
    fields >> state.state >> state.parent;
    return state;
}

bool alive(pid_t process) {
    const auto state = stateOf(process);
    return state && state->state != 'Z';
}

std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> children;
    std::error_code ignored; // processes come and go
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t process = std::stoi(name);
        if (const auto state = stateOf(process); state && state->parent == parent && alive(process))
            children.push_back(process);
    }
    return children;
}

/// The descriptor by which the process holds this file, or nothing.
std::optional<int> descriptorOf(pid_t process, const std::string& file) {
    std::error_code ignored; // the process may be opening and closing others
    for (const auto& entry : std::filesystem::directory_iterator(fmt::format("/proc/{}/fd", process), ignored)) {
        if (std::filesystem::read_symlink(entry.path(), ignored) == file)
            return std::stoi(entry.path().filename());
    }
    return std::nullopt;
}

TEST_F(ProgramOnDisplay, ItsBrowserKeepsNoLockWhenTheGameStartedWithoutStandardStreams) {
    {
        const Harness earlierGame({.dataFolder = dataFolder});
        prepareSave(0, 1);
    }
    // The browser waits seconds for this page, and so is there to look at.
    WebServer server;
    server.serveRaw("/popup/andwhatsnew.html", "");
    const auto environment = environmentOn(display.name());
    const std::string newsServer = server.url("/");
    game.emplace([&] {
        for (const auto& [name, value] : environment)
            value.empty() ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
        for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            close(stream);
        execl(PROGRAM, PROGRAM, "--news-server", newsServer.c_str(), nullptr);
    });
    const pid_t first = game->id();
    std::optional<int> lock;
    ASSERT_TRUE(eventually([&] { return (lock = descriptorOf(first, dataFolder + "/lock")).has_value(); }));
    ASSERT_LE(*lock, STDERR_FILENO) << "the lock has to be where a standard stream would be";

    std::vector<pid_t> children;
    ASSERT_TRUE(eventually([&] {
        // Until the title screen has come and opened the page.
        display.click(NEWS);
        return eventually([&] { return !(children = childrenOf(first)).empty(); }, 1);
    }));
    // The program and the engine's processes, all in the program's group.
    const pid_t browser = children.front();
    ASSERT_TRUE(eventually([&] { return processesOfGroup(browser).size() >= 3; }));
    for (const ProcessEntry& process : processesOfGroup(browser))
        EXPECT_EQ(descriptorOf(process.id, dataFolder + "/lock"), std::nullopt) << process.name;

    // Whatever the program starts beside its group, too.
    const std::vector<pid_t> helpers = childrenOf(browser);
    game->kill(SIGKILL);
    EXPECT_TRUE(eventually([&] { return processesOfGroup(browser).empty(); }, 20)) << "the browser ends with the game";
    for (const pid_t helper : helpers)
        EXPECT_TRUE(eventually([&] { return !alive(helper); }, 20)) << helper;
    launch();
    EXPECT_TRUE(reaches("Logo"));
}

TEST_F(Program, AnswersAWrongOptionWithItsUsage) {
    for (const char* option : {"--nonsense", "--size=big", "--size=1280", "--size=0x0", "--news-server=file:///etc"}) {
        EXPECT_EQ(start({PROGRAM, option}, "").awaitExit(), 2) << option;
        EXPECT_THAT(game->output(), HasSubstr("Usage: velmora")) << option;
    }
    EXPECT_EQ(start({PROGRAM, "--help"}, "").awaitExit(), 0);
    EXPECT_THAT(game->output(), HasSubstr("--size WxH"));
}

TEST_F(Program, SaysInOneLineThatThereIsNoDisplay) {
    for (const char* display : {"", "/no/such/display"}) {
        EXPECT_EQ(start({PROGRAM}, display).awaitExit(), 1);
        EXPECT_THAT(game->output(), MatchesRegex("velmora: [^\n]*display[^\n]*\n"));
    }
    EXPECT_FALSE(std::filesystem::exists(dataFolder));
}

TEST_F(Program, SaysInOneLineThatItsAssetsAreMissing) {
    const std::string stray = home.path() + "/stray";
    std::filesystem::copy_file(PROGRAM, stray);
    std::filesystem::create_symlink(VELMORA_BUILD_DIR "/libvelmora.so", home.path() + "/libvelmora.so");
    EXPECT_EQ(start({stray}, "").awaitExit(), 1);
    EXPECT_THAT(game->output(), MatchesRegex("velmora: [^\n]*/assets is missing[^\n]*\n"));
}

} // namespace
