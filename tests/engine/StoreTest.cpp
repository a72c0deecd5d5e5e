/*
 * Checks that what a Store accepts reaches its SQLite file, or stays in memory and is reported
 * when it cannot. Commits run on the test's thread while a background thread syncs the log and
 * copies it into the file, and FileFaults counts the syncs of either and injects failures. Other
 * tests bring in a second program's lock, a full disk, or a foreign object at the save's path.
 * Restrictions that a process cannot take back, such as a seccomp filter or dropped privileges,
 * are applied in a forked child, which answers through its exit status. The warnings gathered by
 * the harness show what the player is told, and how often.
 */
#include "engine/platform/System.h"
#include "engine/store/Checkpointer.h"
#include "engine/store/Database.h"
#include "tests/engine/Stage.h"
#include "tests/support/FileFaults.h"
#include "tests/support/Privileges.h"
#include "tests/support/Process.h"
#include "tests/support/SaveFile.h"

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/core.h>

#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

using namespace engine;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing_support::dropPrivileges;
using testing_support::eventually;
using testing_support::FileFaults;
using testing_support::SaveFile;
using File = FileFaults::File;
using Thread = FileFaults::Thread;

namespace {

namespace fs = std::filesystem;

// The path here has to be the one that store() writes to, since onDisk() opens it through a second
// Store and so sees committed values only.
class Saving : public testing_support::Stage {
protected:
    /// What another program finds in the file.
    Store::Values onDisk() { return Store(save).all(); }

    const std::string save = dataFile("save.db");
};

/// A value of several pages, which differs from the one before.
std::string longValue(int number) {
    // Neighbouring numbers must give different text, because setting a value that is already there
    // adds nothing to the log. The letters repeat after 26: 0 and 26 both give a run of 'a'.
    return std::string(20000, static_cast<char>('a' + number % 26));
}

/// From here on, this process can start no thread, as if it had run out of them.
bool forbidThreads() {
    // The jumps count the instructions to skip. A match on clone skips two and a match on clone3
    // skips one, and both land on the last line, which fails the call with EAGAIN. Any other call
    // falls through to the line that allows it.
    std::array filter{
        sock_filter BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        sock_filter BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone, 2, 0),
        sock_filter BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone3, 1, 0),
        sock_filter BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        sock_filter BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAGAIN),
    };
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    // An unprivileged process may install a filter only after it has given up gaining privileges,
    // so the order matters. Neither step can be undone, so call this in a forked child.
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

/// No file can grow while this exists.
class FullDisk {
public:
    // The signal's default action would kill the process; once it is ignored, the write fails with
    // an error instead. Only the soft limit drops to zero. The hard one keeps its value, so that
    // the destructor may raise the soft one again.
    FullDisk() {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_limit);
        const rlimit none{0, m_limit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &m_limit); }

private:
    rlimit m_limit{};
};

// Groups nest: the end of the inner one commits nothing, and all three changes of the group reach
// the file together when the outer one ends.
TEST_F(Saving, ASetterHasCommittedWhenItReturnsAndAGroupWhenItEnds) {
    // The quote in the key would end the string early in an SQL statement pasted together from
    // text.
    store().setString("na'me", "벨모라");
    EXPECT_EQ(onDisk(), (Store::Values{{"na'me", "벨모라"}}));
    {
        const Store::Transaction outer(store());
        {
            const Store::Transaction inner(store());
            store().setInt("gold", -7);
        }
        store().setBool("seen", true);
        // The group reads its own writes before they are committed, while the file still holds the
        // name alone.
        EXPECT_EQ(store().getInt("gold"), -7);
        EXPECT_EQ(onDisk().size(), 1U);
    }
    EXPECT_EQ(onDisk(), (Store::Values{{"na'me", "벨모라"}, {"gold", -7}, {"seen", 1}}));

    const auto logSize = fs::file_size(save + "-wal");
    // Setting the value that is already stored must not write to the log, so its size stays the
    // same.
    store().setInt("gold", -7);
    EXPECT_EQ(fs::file_size(save + "-wal"), logSize);
}

// Two long rounds of commits are played with a pause after each. If the second round's log is no
// longer than the first's, the log was reused from its start instead of growing.
TEST_F(Saving, TheLogIsCopiedIntoTheFileAndStartedOverWhenThePlayPauses) {
    // What the file holds, leaving the log out. A new file's table is still in the log.
    const auto withoutTheLog = [&]() -> std::optional<Store::Value> {
        // Until the table has been copied into the main file the read throws. The empty result
        // equals no value, so the caller goes on waiting.
        try {
            return Database(save, Database::Access::MainFileOnly).read("gold");
        } catch (const Database::Error&) {
            return std::nullopt;
        }
    };
    // The log's header counts the times that it has started over.
    const auto logStarts = [&] {
        std::string count(4, '\0');
        std::ifstream(save + "-wal", std::ios::binary).seekg(12).read(count.data(), 4);
        return count;
    };
    // Enough commits for a long log. The file holds the last of them before the log starts over, and a commit made in
    // between would find it still in use and add to it.
    const auto playAndPause = [&](int from) {
        // Taken before the commits, so that a changed count proves a new start of the log since
        // then.
        const std::string started = logStarts();
        for (int gold = from; gold < from + 1500; ++gold)
            store().setInt("gold", gold);
        const Store::Value last(from + 1499);
        return eventually([&] { return withoutTheLog() == last && logStarts() != started; }, 30);
    };
    EXPECT_TRUE(playAndPause(0));
    const auto logSize = fs::file_size(save + "-wal");
    EXPECT_TRUE(playAndPause(1500));
    // A log that was only ever added to would be longer by the second 1500 commits.
    EXPECT_LE(fs::file_size(save + "-wal"), logSize);
}

TEST_F(Saving, TheLogIsSyncedOffTheMainThreadWhereverTheSaveLies) {
    // As dotfile managers make it: SQLite keeps the log beside the file that the link leads to.
    const std::string real = assets.path() + "/dotfiles/save.db";
    fs::create_directory(fs::path(real).parent_path());
    // The link dangles at this point, so the store has to create the file through it.
    fs::create_symlink(real, dataFile("linked.db"));
    // Another program that opens or recovers the file holds it for a moment, which the thread waits out.
    for (const auto& [file, fault] : {std::pair{dataFile("plain.db"), FileFaults::Fault::None},
                                      std::pair{dataFile("linked.db"), FileFaults::Fault::None},
                                      std::pair{dataFile("opened.db"), FileFaults::Fault::BusyAWhileElsewhere}}) {
        SCOPED_TRACE(file);
        // The faults must be in place before the store opens its file, or its first calls would go
        // uncounted and unharmed.
        const FileFaults faults(fault);
        {
            Store saved(file);
            // Only a log that starts syncs its header at once.
            const int logSyncs = faults.syncs(File::Log, Thread::This);
            for (int gold = 1; gold <= 3; ++gold)
                saved.setInt("gold", gold);
            // Waiting for the other thread's first sync shows that it is at work before this
            // thread's count is compared.
            EXPECT_TRUE(eventually([&] { return faults.syncs(File::Log, Thread::Other) > 0; }, 30));
            // By now the thread is past any busy answer, and a thread that gave up would leave this commit's sync here.
            saved.setInt("gold", 4);
            EXPECT_EQ(faults.syncs(File::Log, Thread::This), logSyncs);
            // Confirms that the injected fault really struck, as the case would otherwise prove
            // nothing about it.
            EXPECT_EQ(faults.failed(), fault != FileFaults::Fault::None);
        }
        EXPECT_EQ(Store(file).getInt("gold"), 4);
    }
    // The store wrote through the link and did not put a file of its own in the link's place.
    EXPECT_TRUE(fs::is_symlink(dataFile("linked.db")));
    EXPECT_THAT(harness.warnings, IsEmpty());
}

// The warnings are not cleared between the cases, so the final list also proves that each failure
// is told once, although several commits follow it.
TEST_F(Saving, AFailureOfTheBackgroundSyncIsSaidOnceAndEachCommitThenSyncsItself) {
    struct Case {
        FileFaults::Fault fault;
        /// Another program's read, which keeps the log from being copied.
        bool reader;
    };
    for (const auto& [fault, reader] :
         {Case{FileFaults::Fault::OpenElsewhere, false}, Case{FileFaults::Fault::FirstLogSyncElsewhere, false},
          Case{FileFaults::Fault::FirstLogSyncElsewhere, true}}) {
        // Two cases share a fault, so the reader is part of the name and each case starts with a
        // file of its own.
        const std::string name = fmt::format("fault{}{}.db", static_cast<int>(fault), reader ? "read" : "");
        const std::string file = dataFile(name);
        SCOPED_TRACE(file);
        const FileFaults faults(fault);
        Store saved(file);
        std::optional<SaveFile> shell;
        if (reader)
            shell.emplace(harness.dataFolder(), name).keepReading();
        saved.setInt("gold", 1);
        // What was committed before is synced once the failure is found.
        ASSERT_TRUE(eventually([&] { return faults.syncs(File::Log, Thread::Other) > 0; }, 30));
        EXPECT_TRUE(faults.failed());
        // The other program's read must end here, since it would keep the log from being copied
        // into the file further down.
        shell.reset();

        const int logSyncs = faults.syncs(File::Log, Thread::This);
        for (int gold = 2; gold <= 4; ++gold)
            saved.setInt("gold", gold);
        // With the background sync gone, the three commits must bring at least one log sync each
        // on this thread.
        EXPECT_GE(faults.syncs(File::Log, Thread::This), logSyncs + 3);
        // A commit that makes the log long copies it into the file.
        const int fileSyncs = faults.syncs(File::Main, Thread::This);
        // At 20000 bytes a value, this puts some 4 MB through the log.
        for (int number = 0; number < 200; ++number)
            saved.setString("long", longValue(number));
        EXPECT_GT(faults.syncs(File::Main, Thread::This), fileSyncs);
    }
    EXPECT_THAT(harness.warnings, ElementsAre(HasSubstr("background sync cannot open the file"),
                                              HasSubstr("background sync cannot sync the log"),
                                              HasSubstr("background sync cannot sync the log")));
}

// The filter would cripple the test process for good, so the play happens in a forked child. The
// child returns a plain bool, because a failed expectation there would not reach the parent.
TEST_F(Saving, AThreadThatCannotStartIsSaidAndEachCommitSyncsItself) {
    const std::string file = dataFile("threadless.db");
    const auto playWithoutThreads = [&] {
        const FileFaults faults;
        // The store is opened before threads are forbidden, so the thread that fails to start is
        // one it wants later, once there are commits.
        Store saved(file);
        const int logSyncs = faults.syncs(File::Log, Thread::This);
        if (!forbidThreads())
            return false;
        for (int gold = 1; gold <= 3; ++gold)
            saved.setInt("gold", gold);
        return faults.syncs(File::Log, Thread::This) >= logSyncs + 3 && harness.warnings.size() == 1 &&
               harness.warnings[0].find("background sync cannot start") != std::string::npos;
    };
    // _exit leaves the child at once, so that it neither runs the remaining tests nor cleans up
    // folders that the parent still uses.
    if (fork() == 0)
        _exit(playWithoutThreads() ? 0 : 1);
    // Starts at -1 so that a wait that fails is not taken for a child that succeeded.
    int status = -1;
    wait(&status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Store(file).getInt("gold"), 3);
}

// SQLite's write-ahead log needs shared memory for its index. Where there is none, the store has
// to work with a rollback journal and still lose nothing.
TEST_F(Saving, AFileThatCanHaveNoLogSyncsItsJournalFullyAtEachCommit) {
    const std::string file = dataFile("nolog.db");
    const FileFaults faults(FileFaults::Fault::NoSharedMemory);
    Store saved(file);
    // Counted once the store is open, so the syncs of creating the file stay out: two commits at
    // two syncs each make 4.
    const int journalSyncs = faults.syncs(File::Journal, Thread::This);
    saved.setInt("gold", 1);
    saved.setInt("gold", 2);
    // A full sync syncs the journal again once its header is written, which a normal one leaves out.
    EXPECT_EQ(faults.syncs(File::Journal, Thread::This) - journalSyncs, 4);
    EXPECT_FALSE(fs::exists(file + "-wal"));
    EXPECT_EQ(Store(file).getInt("gold"), 2);
}

TEST_F(Saving, TheLogStaysShortWhenThePlayNeverPauses) {
    // A frame of the log is one page of 4096 bytes and a header of 24.
    constexpr std::uintmax_t Frame = 4096 + 24;
    const std::string file = dataFile("busy.db");
    // The time adds up over the thread's life, so the test compares it with this start value, not
    // with zero.
    const std::chrono::nanoseconds waited = Checkpointer::waitedHere();
    Store saved(file);
    // About six pages a commit, and the game never pauses for a second: fifteen thousand pages unbounded.
    for (int number = 0; number < 2500; ++number) {
        saved.setString("long", longValue(number));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The bound is about 33 MB, where fifteen thousand frames would take about 62 MB.
    EXPECT_LT(fs::file_size(file + "-wal"), 8000 * Frame);
    EXPECT_EQ(saved.getString("long"), longValue(2499));
    // Commits waited for those copies, and that is told.
    EXPECT_GT(Checkpointer::waitedHere(), waited);
}

TEST_F(Saving, AValueThatIsNoIntReadsAsMissing) {
    // 1 << 40 is valid in the file but does not fit an int, so getInt gives the fallback 3 instead
    // of a cut-off number.
    ASSERT_TRUE(Store(save).replaceAll({{"huge", std::int64_t{1} << 40}, {"text", "many"}}));
    EXPECT_EQ(store().getInt("huge", 3), 3);
    EXPECT_EQ(store().getInt("text", 3), 3);
    EXPECT_EQ(store().getString("absent", "none"), "none");
}

// Damages the same path twice. The second damaged file must get a name of its own, as the first
// one's name is taken.
TEST_F(Saving, ADamagedFileIsMovedAsideAndNeverOverwritten) {
    const std::string other = dataFile("other.db");
    Store(other).setString("long", std::string(20000, 'x'));
    // The value alone needs 20000 bytes, so a file cut to 9000 has lost most of its pages. The
    // temporary store above has closed by now, so its log is already in the file.
    fs::resize_file(other, 9000);
    EXPECT_EQ(Store(other).getString("long"), "");

    // Opening the stream empties the fresh file that the store has just put here, which leaves 26
    // characters of text.
    std::ofstream(other) << "this is no database at all";
    Store(other).setInt("gold", 5);

    EXPECT_EQ(Store(other).getInt("gold"), 5);
    EXPECT_EQ(fs::file_size(other + ".damaged"), 9000U);
    EXPECT_EQ(fs::file_size(other + ".damaged-2"), 26U);
    EXPECT_THAT(harness.warnings, ElementsAre(HasSubstr(other + ".damaged"), HasSubstr(other + ".damaged-2")));
}

// The store keeps working from memory when its path holds a folder or a FIFO. Of all the failed
// attempts, two warnings may come: one that nothing will be saved, and one that lists what is
// lost.
TEST_F(Saving, WhatIsNoFileInTheSavesPlaceIsSaidOnceAndLeftAlone) {
    struct Case {
        const char* name;
        const char* kind;
        std::function<void(const std::string&)> make;
        std::function<bool(const std::string&)> leftAlone;
    };
    const auto makeFolder = [](const std::string& path) { fs::create_directory(path); };
    const auto makeFifo = [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); };
    // Opening a FIFO to read waits for a writer, for ever.
    for (const auto& [name, kind, make, leftAlone] :
         {Case{"folder.db", "a folder", makeFolder, [](const std::string& path) { return fs::is_empty(path); }},
          Case{"fifo.db", "a FIFO", makeFifo, [](const std::string& path) { return fs::is_fifo(path); }}}) {
        const std::string file = dataFile(name);
        SCOPED_TRACE(file);
        harness.warnings.clear();
        make(file);
        {
            Store nowhere(file);
            nowhere.setInt("gold", 5);
            EXPECT_EQ(nowhere.getInt("gold"), 5);
            EXPECT_FALSE(nowhere.replaceAll({}));
            nowhere.flush();
            // A wait of zero stands for a quit that cannot linger. It reports failure and names
            // the unsaved value.
            EXPECT_FALSE(nowhere.flushWithin(std::chrono::milliseconds(0)));
        }
        EXPECT_THAT(harness.warnings,
                    ElementsAre(AllOf(HasSubstr(file + " is " + kind), HasSubstr("will not be saved")),
                                HasSubstr("lost: gold = 5")));
        EXPECT_TRUE(leftAlone(file));
        EXPECT_FALSE(fs::exists(file + "-wal"));
    }
}

// The open store has to notice that its path no longer leads to the file it opened. From then on
// it saves a complete set of values beside it, under the suffix .replaced.
TEST_F(Saving, AFileThatAnotherProgramPutsInTheSavesPlaceIsLeftAsItIsAndThePlayGoesBesideIt) {
    struct Case {
        const char* name;
        /// What is in the save's place afterwards, if anything.
        std::optional<int> restoredGold;
        /// Whether the game writes after it, or only quits.
        bool writes;
    };
    for (const auto& [name, restoredGold, writes] :
         {Case{"restored.db", 7, true}, Case{"restoredAtTheEnd.db", 7, false},
          Case{"removed.db", std::nullopt, true}}) {
        const std::string file = dataFile(name);
        SCOPED_TRACE(file);
        harness.warnings.clear();
        {
            Store game(file);
            game.setInt("gold", 1);
            game.setInt("level", 3);
            // A restore or a file-sync tool renames a copy over the file.
            if (restoredGold) {
                // The temporary store closes at the end of the statement, so its log is already
                // copied in when the file is renamed.
                Store(dataFile("copy.db")).setInt("gold", *restoredGold);
                fs::rename(dataFile("copy.db"), file);
            } else {
                fs::remove(file);
            }
            // Runs in each case, after the swap. The cases that also write then add 10 within a
            // group, which makes 2 + 10 = 12.
            game.setInt("gold", 2);
            if (writes) {
                const Store::Transaction won(game);
                game.setInt("gold", game.getInt("gold") + 10);
            }
            // False although the values are written beside, because they did not reach the save's
            // own place.
            EXPECT_FALSE(game.flushWithin(std::chrono::milliseconds(0)));
            EXPECT_EQ(game.getInt("gold"), writes ? 12 : 2);
        }
        // The level was committed before the swap and not touched since, yet it must be here too:
        // the new file takes all values, not just later changes.
        EXPECT_EQ(Store(file + ".replaced").all(), (Store::Values{{"gold", writes ? 12 : 2}, {"level", 3}}));
        if (restoredGold)
            EXPECT_EQ(Store(file).all(), (Store::Values{{"gold", *restoredGold}}));
        else
            EXPECT_FALSE(fs::exists(file));
        EXPECT_THAT(harness.warnings,
                    ElementsAre(HasSubstr("saved to " + file + ".replaced"),
                                AllOf(HasSubstr(file + " was replaced"), HasSubstr("saved to " + file + ".replaced"))));
    }
}

// Values set while the disk is full stay readable from memory and wait for a later flush. Two
// setters and a replaceAll fail, yet there is one warning.
TEST_F(Saving, AFullDiskLosesNothingAndCatchesUpLater) {
    store().setInt("gold", 1);
    store().setInt("level", 9);
    {
        const FullDisk full;
        store().setInt("gold", 2);
        store().setInt("vesk", 3);
        // The refused replacement must leave no trace: after the flush, all three values are
        // there.
        EXPECT_FALSE(store().replaceAll({}));
    }
    EXPECT_EQ(store().getInt("gold"), 2);
    EXPECT_THAT(harness.warnings, ElementsAre(HasSubstr("Cannot save")));
    EXPECT_EQ(onDisk(), (Store::Values{{"gold", 1}, {"level", 9}}));
    store().flush();
    EXPECT_EQ(onDisk(), (Store::Values{{"gold", 2}, {"level", 9}, {"vesk", 3}}));
}

// A group takes the write lock when it begins, not at its first write. Otherwise the other program
// could set 99 after the read, and 30 - 10 would overwrite it.
TEST_F(Saving, NoOtherWriterSlipsInBetweenWhatAGroupReadsAndWhatItWrites) {
    store().setInt("vesk", 30);
    SaveFile shell(harness.dataFolder());
    {
        const Store::Transaction purchase(store());
        const int vesks = store().getInt("vesk");
        EXPECT_FALSE(shell.tryToSet("vesk", 99));
        store().setInt("vesk", vesks - 10);
        store().setInt("level", 2);
    }
    EXPECT_EQ(onDisk(), (Store::Values{{"level", 2}, {"vesk", 20}}));
    EXPECT_TRUE(shell.tryToSet("vesk", 99));
}

TEST_F(Saving, AGroupThatFindsTheFileLockedLandsWholeOnceTheLockIsFree) {
    store().setInt("vesk", 30);
    SaveFile shell(harness.dataFolder());
    // The lock is taken before the group begins, so the group runs on the values in memory.
    shell.hold();
    {
        const Store::Transaction purchase(store());
        store().setInt("vesk", store().getInt("vesk") - 10);
        store().setInt("level", 2);
    }
    EXPECT_EQ(store().getInt("level"), 2);
    // The other program sees neither change while it holds the lock: 30 is still there and no
    // level.
    EXPECT_EQ(shell.values(), (std::map<std::string, std::string>{{"vesk", "30"}}));
    shell.release();
    store().flush();
    EXPECT_EQ(onDisk(), (Store::Values{{"level", 2}, {"vesk", 20}}));
    EXPECT_THAT(harness.warnings, ElementsAre(HasSubstr("will try again")));
}

TEST_F(Saving, AQuitWaitsAWhileForTheLockAndThenSaysWhatIsLost) {
    store().setInt("gold", 1);
    SaveFile shell(harness.dataFolder());
    shell.hold();
    store().setInt("gold", 2);
    store().setString("name", "벨모라");
    EXPECT_FALSE(store().flushWithin(std::chrono::milliseconds(300)));
    // Earlier failed commits may have warned already, so the last warning is the one that counts.
    EXPECT_THAT(harness.warnings.back(), AllOf(HasSubstr(save), HasSubstr("lost: gold = 2, name = 벨모라")));

    // Frees the lock while the main thread is inside flushWithin. It is declared after the shell
    // it refers to, so it is joined before the shell goes.
    const std::jthread shellEnds([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        shell.release();
    });
    // The values reported as lost were still kept, so a further try can save them.
    EXPECT_TRUE(store().flushWithin(std::chrono::seconds(10)));
    EXPECT_EQ(onDisk(), (Store::Values{{"gold", 2}, {"name", "벨모라"}}));
}

TEST_F(Saving, AStartOnAFullDiskStillFindsWhatWasSaved) {
    // The last run was killed, so its values are still in the write-ahead log.
    const std::string other = dataFile("other.db");
    // _exit skips the destructor, which would close the database and copy the log into the file.
    if (fork() == 0) {
        Store killed(other);
        killed.setInt("gold", 1);
        _exit(0);
    }
    wait(nullptr);

    std::optional<FullDisk> full(std::in_place);
    Store cramped(other);
    // The 1 must be read out of the log although nothing can be written. The sum 2 stays in memory
    // until the limit is lifted.
    cramped.setInt("gold", cramped.getInt("gold") + 1);
    full.reset();
    cramped.flush();
    EXPECT_EQ(Store(other).getInt("gold"), 2);
}

// Root may write to a read-only folder, so the child drops its privileges first. The characters ?,
// # and % have a meaning in SQLite's URI file names and must be escaped there.
TEST_F(Saving, AStartInAReadOnlyFolderStillFindsWhatWasSaved) {
    const std::string folder = assets.path() + "/odd ?#% name";
    const auto playAsOrdinaryUser = [&] {
        if (!dropPrivileges())
            return false;
        Store(folder + "/save.db").setInt("gold", 1);
        // Without this permission no file can be created in the folder, so neither a log nor a
        // journal can appear beside the save.
        fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
        Store locked(folder + "/save.db");
        locked.setInt("gold", locked.getInt("gold") + 1);
        fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
        locked.flush();
        return !harness.warnings.empty();
    };
    if (fork() == 0)
        _exit(playAsOrdinaryUser() ? 0 : 1);
    int status = -1;
    wait(&status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Store(folder + "/save.db").getInt("gold"), 2);
}

} // namespace
