/*
 * Checks, on real folders and in real processes, that a host::DataLock keeps a save folder to one
 * holder. Tests shape the folder under a temporary home and then take locks on it, either here or
 * in a Process whose exit status and output carry the result back. tryToLockTwice is the shared
 * probe: an empty answer means that the second lock was refused with an error that names the
 * folder. Inside a Process a fault is thrown as an exception, which has to end in an exit status
 * other than 0.
 */
#include "host/DataLock.h"
#include "tests/support/Harness.h"
#include "tests/support/Privileges.h"
#include "tests/support/Process.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using testing_support::Process;

class DataLockTest : public testing::Test {
protected:
    /// Answers with what went wrong, if anything: none of it may escape the copy of the process that runs it.
    static std::string tryToLockTwice(const std::string& folder) {
        // Stands outside the try, so a folder that is still locked from before throws out of here
        // instead of passing for the refusal that is looked for. It is held until the function
        // returns.
        const host::DataLock first(folder);
        try {
            const host::DataLock second(folder);
        } catch (const std::runtime_error& error) {
            return std::string(error.what()).find(folder) == std::string::npos ? "no folder named" : "";
        }
        return "a second lock was taken";
    }

    testing_support::TempFolder home;
    // Initialized from home, so it has to stay declared after it.
    const std::string folder = home.path() + "/velmora";
};

TEST_F(DataLockTest, KeepsTheFolderToOneHolderAndLetsGoWithIt) {
    EXPECT_EQ(tryToLockTwice(folder), "");
    // Succeeds only if the locks of the first call went with their objects.
    EXPECT_EQ(tryToLockTwice(folder), "");
    // Nothing in the test creates the folder or the file: both come from the lock, and the file
    // outlives it.
    EXPECT_EQ(fs::directory_iterator(folder)->path().filename(), "lock");
}

TEST_F(DataLockTest, KeepsAFolderThatCannotBeWrittenToo) {
    fs::create_directory(folder);
    // Permission bits do not bind root, so the copy drops its privileges before it tries the lock.
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
    Process copy([this] {
        if (!testing_support::dropPrivileges())
            throw std::runtime_error("cannot drop privileges");
        if (const std::string fault = tryToLockTwice(folder); !fault.empty())
            throw std::runtime_error(fault);
    });
    EXPECT_EQ(copy.awaitExit(), 0);
    EXPECT_EQ(copy.output(), "") << "nothing to warn of";
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    // No lock file was made, so the second holder was refused without one.
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(DataLockTest, RefusesAFolderThatItCanWriteButNotOpenToLock) {
    fs::create_directory(folder);
    // A folder cannot be opened without read permission, though files can still be made in it.
    fs::permissions(folder, fs::perms::owner_read, fs::perm_options::remove);
    Process copy([this] {
        if (!testing_support::dropPrivileges())
            throw std::runtime_error("cannot drop privileges");
        try {
            const host::DataLock lock(folder);
        } catch (const std::runtime_error& error) {
            if (std::string(error.what()).find("cannot lock the save in " + folder) == 0)
                return;
        }
        throw std::runtime_error("the folder was taken unlocked");
    });
    EXPECT_EQ(copy.awaitExit(), 0) << copy.output();
}

TEST_F(DataLockTest, FollowsNoSymbolicLinkOutOfTheFolderAndKeepsTheFolderAllTheSame) {
    fs::create_directory(folder);
    const std::string elsewhere = home.path() + "/elsewhere";
    // The link dangles: opening it to create the lock file would make the file elsewhere, which
    // the last check rules out.
    fs::create_symlink(elsewhere, folder + "/lock");
    Process copy([this] {
        if (const std::string fault = tryToLockTwice(folder); !fault.empty())
            throw std::runtime_error(fault);
    });
    EXPECT_EQ(copy.awaitExit(), 0) << copy.output();
    EXPECT_THAT(copy.output(), testing::HasSubstr(folder + "/lock is a symbolic link"));
    EXPECT_FALSE(fs::exists(elsewhere));
}

TEST_F(DataLockTest, ALockThatIsNoFileStopsTheGameAndIsNotWaitedFor) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    // Opening a FIFO to read waits for a writer, for ever; one that the user may only read cannot be opened to write.
    for (const auto& [what, make] : {Case{"a FIFO that can only be read",
                                          [](const std::string& lock) { ASSERT_EQ(mkfifo(lock.c_str(), 0444), 0); }},
                                     Case{"a folder", [](const std::string& lock) { fs::create_directory(lock); }}}) {
        SCOPED_TRACE(what);
        // The second case cannot make its folder while the FIFO of the first has the name.
        fs::remove_all(folder);
        fs::create_directory(folder);
        make(folder + "/lock");
        Process copy([this] {
            if (!testing_support::dropPrivileges())
                throw std::runtime_error("cannot drop privileges");
            try {
                const host::DataLock lock(folder);
            } catch (const std::runtime_error& error) {
                if (std::string(error.what()) ==
                    "cannot lock the save in " + folder + ": " + folder + "/lock is no file")
                    return;
                throw;
            }
            throw std::runtime_error("the game would play");
        });
        EXPECT_EQ(copy.awaitExit(), 0) << copy.output();
    }
}

TEST_F(DataLockTest, KeepsTheFolderThatTheSaveFilesLeadToAsWell) {
    // As dotfile managers make them: the files of one folder lead into another, which a copy may play on too.
    const std::string real = home.path() + "/dotfiles";
    fs::create_directories(real);
    fs::create_directories(folder);
    for (const char* file : {"save.db", "records.db"}) {
        std::ofstream(real + "/" + file).close();
        fs::create_symlink(real + "/" + file, folder + "/" + file);
    }
    // With velmora locked, dotfiles must be refused, which only the links can tell; with dotfiles
    // locked, velmora must be refused because its files lead there.
    for (const auto& [first, second] : {std::pair{folder, real}, std::pair{real, folder}}) {
        SCOPED_TRACE(first);
        Process copy([&, first = first, second = second] {
            const host::DataLock lock(first);
            try {
                const host::DataLock other(second);
            } catch (const std::runtime_error& error) {
                if (std::string(error.what()).find("already running") != std::string::npos)
                    return;
                throw;
            }
            throw std::runtime_error("both folders were taken");
        });
        EXPECT_EQ(copy.awaitExit(), 0) << copy.output();
    }
    // Played alone, they are the save as before.
    EXPECT_EQ(tryToLockTwice(folder), "");
    EXPECT_TRUE(fs::is_symlink(folder + "/save.db"));
}

} // namespace
