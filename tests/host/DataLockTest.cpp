#include "host/DataLock.h"
#include "tests/support/Harness.h"
#include "tests/support/Privileges.h"
#include "tests/support/Process.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using testing_support::Process;

class DataLockTest : public testing::Test {
protected:
    /// Answers with what went wrong, if anything: none of it may escape the copy of the process that runs it.
    static std::string tryToLockTwice(const std::string& folder) {
        const host::DataLock first(folder);
        try {
            const host::DataLock second(folder);
        } catch (const std::runtime_error& error) {
            return std::string(error.what()).find(folder) == std::string::npos ? "no folder named" : "";
        }
        return "a second lock was taken";
    }

    testing_support::TempFolder home;
    const std::string folder = home.path() + "/velmora";
};

TEST_F(DataLockTest, KeepsTheFolderToOneHolderAndLetsGoWithIt) {
    EXPECT_EQ(tryToLockTwice(folder), "");
    EXPECT_EQ(tryToLockTwice(folder), "");
    EXPECT_EQ(fs::directory_iterator(folder)->path().filename(), "lock");
}

TEST_F(DataLockTest, KeepsAFolderThatCannotBeWrittenToo) {
    fs::create_directory(folder);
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
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(DataLockTest, RefusesAFolderThatItCanWriteButNotOpenToLock) {
    fs::create_directory(folder);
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
    fs::create_symlink(elsewhere, folder + "/lock");
    Process copy([this] {
        if (const std::string fault = tryToLockTwice(folder); !fault.empty())
            throw std::runtime_error(fault);
    });
    EXPECT_EQ(copy.awaitExit(), 0) << copy.output();
    EXPECT_THAT(copy.output(), testing::HasSubstr(folder + "/lock is a symbolic link"));
    EXPECT_FALSE(fs::exists(elsewhere));
}

} // namespace
