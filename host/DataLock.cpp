#include "host/DataLock.h"

#include "engine/platform/Log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace host {
namespace {

std::string reason(int error) {
    return std::error_code(error, std::system_category()).message();
}

/// The lock file, the one an earlier game left in a folder that cannot be written, or -1. A lock file that is a
/// symbolic link is not followed, since whatever it points at lies outside the folder.
int openTheLockFile(const std::string& folder) {
    const std::string file = folder + "/lock";
    if (std::error_code ignored; std::filesystem::is_symlink(file, ignored)) {
        engine::log::warning("{} is a symbolic link, which the game does not follow: it locks only the folder", file);
        return -1;
    }
    for (const int flags : {O_RDWR | O_CREAT, O_RDONLY}) {
        constexpr mode_t READ_AND_WRITE = 0644;
        if (const int opened = open(file.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, READ_AND_WRITE); opened >= 0)
            return opened;
    }
    return -1;
}

/// Answers with the error of a lock that could not be taken, or 0.
int lock(int descriptor) {
    return flock(descriptor, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

} // namespace

DataLock::DataLock(const std::string& folder) {
    std::error_code ignored; // what cannot be opened says why
    std::filesystem::create_directories(folder, ignored);
    // Every copy locks the folder itself, which whoever can reach the save can open, whatever the lock file's owner
    // and mode let it open: so copies of two users on one folder keep each other out too.
    m_folder = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0) {
        const int error = errno;
        // Then nothing can be saved there either, and the game plays on all the same.
        if (error == ENOENT || error == ENOTDIR) {
            engine::log::warning("Cannot lock {}: {}", folder, reason(error));
            return;
        }
        throw std::runtime_error("cannot lock the save in " + folder + ": " + reason(error));
    }
    const auto alreadyRunning = [&] {
        return std::runtime_error("the game is already running on the save in " + folder);
    };
    const int error = lock(m_folder);
    if (error == EWOULDBLOCK) {
        close(std::exchange(m_folder, -1));
        throw alreadyRunning();
    }
    if (error != 0) {
        // The file system keeps no locks, and the game plays on all the same.
        engine::log::warning("Cannot lock {}: {}", folder, reason(error));
        return;
    }
    // The lock file as well, which copies of earlier versions of the game lock alone.
    m_file = openTheLockFile(folder);
    if (m_file < 0)
        return;
    if (lock(m_file) == EWOULDBLOCK) {
        close(std::exchange(m_file, -1));
        close(std::exchange(m_folder, -1));
        throw alreadyRunning();
    }
}

DataLock::~DataLock() {
    // The folder last, since a new copy takes it first.
    for (const int descriptor : {m_file, m_folder}) {
        if (descriptor >= 0)
            close(descriptor);
    }
}

} // namespace host
