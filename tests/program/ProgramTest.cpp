/*
 * Runs the built program as a process of its own, with or without a virtual display, and judges it
 * by its log, exit status, open files and save folder. Program holds the temporary home, the
 * environment and the running game; ProgramOnDisplay adds the display and real clicks. A typical
 * test prepares a save, launches the game, waits with reaches() until the log names a screen, and
 * only then clicks, meddles or quits. Helpers that read /proc and inotify tell which process holds
 * a file and in what order files are closed.
 */
#include "tests/program/VirtualDisplay.h"
#include "tests/support/Harness.h"
#include "tests/support/PreparedSave.h"
#include "tests/support/ProcessTable.h"
#include "tests/support/SaveFile.h"
#include "tests/support/WebServer.h"

#include <fcntl.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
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

    // XDG_DATA_HOME leads the program to dataFolder. An empty value means that the variable is not
    // to count: the tests that set the environment by hand unset it.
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
    // Members of this class go before those of its base, so without the reset the display would
    // vanish while the game still runs on it.
    ~ProgramOnDisplay() override { game.reset(); }

    void launch() { start({PROGRAM, "--verbose"}, display.name()); }

    /// Clicks card after card; the battle ignores those that come at the wrong time.
    bool fight() {
        constexpr int MOST_CLICKS = 2000;
        // Clicks 0 to 3 go along the four cards and click 4 starts again at the first. The bound
        // makes a battle without a result fail the test instead of holding it up for ever.
        for (int clicks = 0; clicks < MOST_CLICKS; ++clicks) {
            display.click(CARDS[clicks % CARDS.size()]);
            if (game->awaitOutput("Screen : Result", 0.2))
                return true;
        }
        return false;
    }

    /// From the title screen to the result of the first stage, which the hero of `prepareSave(0, 999)` wins.
    testing::AssertionResult winTheFirstStage() {
        display.click(CAMPAIGN);
        // ASSERT_TRUE works only in functions that return nothing, so each step that fails is
        // handed back as a result.
        if (!reaches("Chapter"))
            return testing::AssertionFailure() << "no chapter map";
        display.click(FIRST_CHAPTER);
        if (!reaches("Stage"))
            return testing::AssertionFailure() << "no stage map";
        display.click(PLAY_OR_NEXT);
        if (!reaches("Battle"))
            return testing::AssertionFailure() << "no battle";
        if (!fight())
            return testing::AssertionFailure() << game->output();
        return testing::AssertionSuccess();
    }

    VirtualDisplay display;
};

TEST_F(ProgramOnDisplay, WinsAStageByRealClicksAndExitsWithTheRewardSaved) {
    {
        // A hero this strong wins whatever the cards.
        const Harness earlierGame({.dataFolder = dataFolder});
        // The Harness ends with this block, before the program opens the same folder.
        prepareSave(0, 999);
    }
    launch();
    ASSERT_TRUE(reaches("Title"));
    ASSERT_TRUE(winTheFirstStage());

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

// Each case gets in the way of one save file while the game runs and then quits the game. The exit
// status must be 1, and the output must tell in one line what became of the data.
TEST_F(ProgramOnDisplay, AQuitThatCannotSaveEitherFileSaysWhatIsLostAndFails) {
    namespace fs = std::filesystem;
    enum class Meddling {
        /// As the sqlite3 shell does inside a write of its own.
        Hold,
        /// A plain open of a FIFO to read waits for ever, with the window up and deaf to its close button.
        Fifo,
        /// As a restore or a file-sync tool does it: a copy renamed over the file, which another program then reads.
        Replace,
        /// The folder cannot be made at the start, and a second copy makes and takes it later.
        NoFolderAtFirst,
    };
    enum class Quit { Close, HangUp, Terminate };
    struct Case {
        const char* file;
        Meddling meddling;
        /// The records change only with a won stage's score.
        bool win;
        Quit quit;
        const char* said;
    };
    // These patterns allow no line break between their parts, so the file and the value that is
    // lost have to stand in the same message.
    const char* const lostGame = "/save.db and are lost: [^\n]*BattleType = 1";
    const char* const lostRecords = "/records.db and are lost: [^\n]*Leaderboard0 = [0-9]+";
    for (const auto& [file, meddling, win, quit, said] : {
             Case{"save.db", Meddling::Hold, false, Quit::Close, lostGame},
             Case{"records.db", Meddling::Hold, true, Quit::Close, lostRecords},
             // As a terminal that closes does.
             Case{"save.db", Meddling::Hold, false, Quit::HangUp, lostGame},
             Case{"records.db", Meddling::Fifo, true, Quit::Close, lostRecords},
             Case{"save.db", Meddling::Replace, true, Quit::Close,
                  "/save.db was replaced or removed while the game ran[^\n]*saved to [^\n]*/save.db.replaced"},
             Case{"save.db", Meddling::NoFolderAtFirst, false, Quit::Terminate, "/save.db and are lost: "},
         }) {
        SCOPED_TRACE(fmt::format("{} {}", file, static_cast<int>(meddling)));
        fs::remove_all(dataFolder);
        if (meddling == Meddling::NoFolderAtFirst) {
            // A plain file under the folder's name keeps the program from making the folder.
            std::ofstream(dataFolder).close();
        } else {
            const Harness earlierGame({.dataFolder = dataFolder});
            prepareSave(0, 999);
        }
        const std::string goldBefore = meddling == Meddling::Replace ? SaveFile(dataFolder).values()["Gold"] : "";
        if (meddling == Meddling::Fifo) {
            // mkfifo fails if the name is taken, so the prepared save must hold no records.db.
            ASSERT_EQ(mkfifo((dataFolder + "/" + file).c_str(), 0600), 0);
        }
        launch();
        ASSERT_TRUE(reaches(meddling == Meddling::NoFolderAtFirst ? "Logo" : "Title"));

        // Declared outside the branches, since the hold and the second copy have to last until the
        // game has quit.
        std::optional<SaveFile> shell;
        std::optional<Process> secondCopy;
        if (meddling == Meddling::Hold) {
            shell.emplace(dataFolder, file).hold();
        } else if (meddling == Meddling::Replace) {
            const std::string copy = dataFolder + "/copy.db";
            // The rename puts another file under the name, while a game that has save.db open goes
            // on with the old one.
            fs::copy_file(dataFolder + "/save.db", copy);
            fs::rename(copy, dataFolder + "/save.db");
            SaveFile(dataFolder).values();
        } else if (meddling == Meddling::NoFolderAtFirst) {
            fs::remove(dataFolder);
            fs::create_directory(dataFolder);
            secondCopy.emplace(std::vector<std::string>{PROGRAM, "--verbose"}, environmentOn(display.name()));
            // Waits until the second copy runs, and so has the folder, before the first one tries
            // to save.
            ASSERT_TRUE(secondCopy->awaitOutput("Screen : Logo")) << secondCopy->output();
        }
        if (win) {
            ASSERT_TRUE(winTheFirstStage());
        } else if (meddling != Meddling::NoFolderAtFirst) {
            display.click(CAMPAIGN); // which stores the battle type
            ASSERT_TRUE(reaches("Chapter"));
        }
        if (quit == Quit::Close)
            display.closeWindow();
        else
            game->kill(quit == Quit::HangUp ? SIGHUP : SIGTERM);
        EXPECT_EQ(game->awaitExit(), 1) << game->output();
        // MatchesRegex needs a match for the whole output, hence the wildcard at either end.
        EXPECT_THAT(game->output(), MatchesRegex(fmt::format("(.|\n)*{}(.|\n)*", said)));
        if (meddling == Meddling::Replace) {
            EXPECT_EQ(SaveFile(dataFolder).values()["Gold"], goldBefore) << "the restore is left as it is";
            EXPECT_EQ(SaveFile(dataFolder, "save.db.replaced").values()["Gold"], "160") << "and the win is kept";
        }
        if (shell)
            shell->release();
    }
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
    // The pattern allows one line and no more, even with --verbose.
    EXPECT_THAT(second.output(), MatchesRegex("velmora: [^\n]*already running[^\n]*\n"));
    EXPECT_THAT(second.output(), HasSubstr(dataFolder));
    EXPECT_EQ(filesIn(dataFolder), before);
    game->resume();

    // SIGKILL cannot be caught, so the game gets no chance to clean up; the next launch works only
    // if the lock itself ended with the process.
    game->kill(SIGKILL);
    launch();
    EXPECT_TRUE(reaches("Title"));
}

TEST_F(ProgramOnDisplay, CopiesOfTwoUsersNeverShareASaveWhicheverStartsFirst) {
    if (geteuid() != 0)
        GTEST_SKIP() << "Only root can start the second copy as another user; these tests do not run as root";
    // The first user's lock file, which the other user cannot open.
    namespace fs = std::filesystem;
    // The other user has to get through the home to the folder and be able to write there; only
    // the lock file is closed to them.
    fs::permissions(home.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    fs::create_directory(dataFolder);
    fs::permissions(dataFolder, fs::perms::all);
    std::ofstream(dataFolder + "/lock").close();
    fs::permissions(dataFolder + "/lock", fs::perms::owner_read | fs::perms::owner_write);

    const std::vector<std::string> mine{PROGRAM, "--verbose"};
    const std::vector<std::string> nobodys{"setpriv",        "--reuid=65534", "--regid=65534",
                                           "--clear-groups", PROGRAM,         "--verbose"};
    for (const auto& [first, second] : {std::pair{mine, nobodys}, std::pair{nobodys, mine}}) {
        SCOPED_TRACE(first.front());
        start(first, display.name());
        ASSERT_TRUE(reaches("Logo"));
        Process other(second, environmentOn(display.name()));
        EXPECT_EQ(other.awaitExit(), 1) << other.output();
        EXPECT_THAT(other.output(), MatchesRegex("(.|\n)*velmora: [^\n]*already running[^\n]*\n"));
        // setpriv turns into the program by exec, so the signal reaches the game itself in both
        // rounds.
        game->kill(SIGKILL);
    }
}

/// The names of the files in a folder, in the order in which the last descriptor of each closed, from now on; the
/// folder itself is ".".
class Closings {
public:
    // IN_NONBLOCK lets a read of an empty queue fail at once, which is how names() finds its end.
    explicit Closings(const std::string& folder) : m_watch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (m_watch < 0 || inotify_add_watch(m_watch, folder.c_str(), IN_CLOSE) < 0)
            throw std::runtime_error("cannot watch " + folder);
    }
    // A copy would close the same descriptor a second time.
    Closings(const Closings&) = delete;
    Closings& operator=(const Closings&) = delete;
    ~Closings() { close(m_watch); }

    // Takes the events out of the queue, so a second call gives only what has closed since.
    std::vector<std::string> names() const {
        std::vector<std::string> names;
        alignas(inotify_event) std::array<char, 1 << 16> events{};
        for (ssize_t count = 0; (count = read(m_watch, events.data(), events.size())) > 0;) {
            for (ssize_t at = 0; at < count;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events.data() + at);
                names.emplace_back(event->len > 0 ? event->name : ".");
                // Events vary in length: one for the folder itself has len 0 and takes 16 bytes,
                // while a name padded to 16 bytes makes it 32.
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
    // Three different names found also mean that the list is long enough for the last two to be
    // taken below.
    for (const char* file : {"records.db", "save.db", "lock"})
        ASSERT_THAT(closed, testing::Contains(file));
    // The lock file, then the folder, which a new copy locks first.
    EXPECT_EQ(std::vector(closed.end() - 2, closed.end()), (std::vector<std::string>{"lock", "."}))
        << fmt::format("{}", fmt::join(closed, " "));
}

// A process that has ended stays in the table as a zombie, state Z, until its parent collects it;
// here it counts as gone.
bool alive(pid_t process) {
    const auto all = processes();
    const auto found = std::ranges::find(all, process, &ProcessEntry::id);
    return found != all.end() && found->state != 'Z';
}

std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> children;
    for (const ProcessEntry& process : processes())
        if (process.parent == parent && process.state != 'Z')
            children.push_back(process.id);
    return children;
}

/// The descriptor by which the process holds this file, or nothing.
std::optional<int> descriptorOf(pid_t process, const std::string& file) {
    std::error_code ignored; // the process may be opening and closing others
    // If the process has ended, the iterator is empty and so is the answer. The links must match
    // the file's path exactly, so a relative path finds nothing.
    for (const auto& entry : std::filesystem::directory_iterator(fmt::format("/proc/{}/fd", process), ignored)) {
        if (std::filesystem::read_symlink(entry.path(), ignored) == file)
            return std::stoi(entry.path().filename());
    }
    return std::nullopt;
}

TEST_F(ProgramOnDisplay, KeepsEveryFileOfItsOwnFromTheProgramsThatItStarts) {
    {
        const Harness earlierGame({.dataFolder = dataFolder});
        prepareSave(0, 1);
    }
    launch();
    ASSERT_TRUE(reaches("Title"));
    // /proc shows paths with their symbolic links resolved, so the assets folder has to be
    // compared in that form.
    const std::string assets = std::filesystem::canonical(VELMORA_BUILD_DIR "/assets");
    std::set<std::string> open;
    std::error_code gone; // files are opened and closed meanwhile
    for (const auto& entry : std::filesystem::directory_iterator(fmt::format("/proc/{}/fd", game->id()))) {
        const std::string file = std::filesystem::read_symlink(entry.path(), gone);
        std::ifstream info(fmt::format("/proc/{}/fdinfo/{}", game->id(), entry.path().filename().string()));
        std::string field;
        // Reads word by word up to the flags field, whose value is in octal. If the descriptor has
        // been closed meanwhile, the stream fails and the check below passes over it.
        while (info >> field && field != "flags:") {
        }
        int flags = 0;
        if (!(info >> std::oct >> flags) || !(file.starts_with(dataFolder) || file.starts_with(assets)))
            continue;
        // O_CLOEXEC closes the descriptor in whatever the game starts by exec, which would
        // otherwise hold the file, and the lock with it, open.
        EXPECT_NE(flags & O_CLOEXEC, 0) << file;
        // The data folder goes in under its own last name, velmora, as the game holds the folder
        // open too.
        open.insert(std::filesystem::path(file).filename());
    }
    // The lock, the save and the music that plays, at least.
    EXPECT_THAT(open, testing::IsSupersetOf({"velmora", "lock", "save.db", "records.db", "bgm1.mp3"}));
}

TEST_F(ProgramOnDisplay, ItsLogGoesIntoNoFileOfItsOwnAndStopsNothingWhereverTheStandardStreamsLead) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        bool closed;
    };
    for (const auto& [what, prepare, closed] : {
             Case{"closed",
                  [] {
                      for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
                          close(stream);
                  },
                  true},
             // As `velmora --verbose 2>&1 | head -1` leaves them after the first line.
             Case{"a pipe whose reader has gone",
                  [] {
                      // Once the only read end is closed, a write raises SIGPIPE or fails with
                      // EPIPE; the game has to outlive either.
                      std::array<int, 2> pipe{};
                      if (::pipe(pipe.data()) != 0)
                          return;
                      close(pipe[0]);
                      dup2(pipe[1], STDOUT_FILENO);
                      dup2(pipe[1], STDERR_FILENO);
                      close(pipe[1]);
                  },
                  false},
         }) {
        SCOPED_TRACE(what);
        std::filesystem::remove_all(dataFolder);
        // The lambda runs in the new process and sets up the streams right before execl, which
        // hands them on as they are.
        game.emplace([environment = environmentOn(display.name()), prepare = prepare] {
            for (const auto& [name, value] : environment)
                value.empty() ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
            prepare();
            execl(PROGRAM, PROGRAM, "--verbose", nullptr);
        });
        const pid_t id = game->id();
        // The log cannot be read here, so the open folder tells that the game is up; a game that
        // died ends the wait as well.
        ASSERT_TRUE(eventually([&] { return descriptorOf(id, dataFolder).has_value() || !alive(id); }));
        // A new file gets the lowest free descriptor. Had 0 to 2 stayed free, the lock file could
        // get number 1 or 2 and the log would be written into it; /dev/null fills them first.
        for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
            if (closed) {
                EXPECT_EQ(std::filesystem::read_symlink(fmt::format("/proc/{}/fd/{}", id, stream)), "/dev/null")
                    << stream;
            }
        }
        // Once its window shows, the game has logged a good deal.
        display.closeWindow();
        EXPECT_EQ(game->awaitExit(), 0);
        EXPECT_EQ(fileBytes(dataFolder + "/lock"), "");
    }
}

TEST_F(ProgramOnDisplay, ItsBrowserKeepsNoLockAndEndsWithTheGameEvenStartedWithoutStandardStreams) {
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
    ASSERT_TRUE(eventually([&] { return descriptorOf(first, dataFolder + "/lock").has_value(); }));

    std::vector<pid_t> children;
    // The click is repeated, since one that comes before the title screen opens nothing; children
    // keeps the list from the try that found some.
    ASSERT_TRUE(eventually([&] {
        // Until the title screen has come and opened the page.
        display.click(NEWS);
        return eventually([&] { return !(children = childrenOf(first)).empty(); }, 1);
    }));
    // The program and the engine's processes, all in the program's group.
    const pid_t browser = children.front();
    // The group's number is the id of the process that leads it, here the game's child.
    ASSERT_TRUE(eventually([&] { return processesOfGroup(browser).size() >= 3; }));
    for (const ProcessEntry& process : processesOfGroup(browser))
        EXPECT_EQ(descriptorOf(process.id, dataFolder + "/lock"), std::nullopt) << process.name;

    // Whatever the program starts beside its group, too.
    const std::vector<pid_t> helpers = childrenOf(browser);
    // After SIGKILL the game cannot close its browser itself, so the browser has to end by other
    // means.
    game->kill(SIGKILL);
    EXPECT_TRUE(eventually([&] { return processesOfGroup(browser).empty(); }, 20)) << "the browser ends with the game";
    for (const pid_t helper : helpers)
        EXPECT_TRUE(eventually([&] { return !alive(helper); }, 20)) << helper;
    launch();
    EXPECT_TRUE(reaches("Logo"));
}

TEST_F(Program, AnswersAWrongOptionWithItsUsage) {
    // An unknown option, a size without numbers, one without a height, one without an area, and an
    // address that is no web address.
    for (const char* option : {"--nonsense", "--size=big", "--size=1280", "--size=0x0", "--news-server=file:///etc"}) {
        // No display is given, so the options must be judged before one is needed; 2 sets a wrong
        // option apart from the failures below, which end in 1.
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
    // The program has to give up before it makes its data folder.
    EXPECT_FALSE(std::filesystem::exists(dataFolder));
}

TEST_F(Program, SaysInOneLineThatItsAssetsAreMissing) {
    const std::string stray = home.path() + "/stray";
    std::filesystem::copy_file(PROGRAM, stray);
    // The library lies beside the copy so that it can start and get as far as looking for its
    // assets.
    std::filesystem::create_symlink(VELMORA_BUILD_DIR "/libvelmora.so", home.path() + "/libvelmora.so");
    EXPECT_EQ(start({stray}, "").awaitExit(), 1);
    EXPECT_THAT(game->output(), MatchesRegex("velmora: [^\n]*/assets is missing[^\n]*\n"));
}

} // namespace
