#include "host/DataLock.h"

#include "engine/platform/Log.h"

#include <fmt/core.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace host {
namespace {

namespace fs = std::filesystem;

std::string reason(int error) {
    return std::error_code(error, std::system_category()).message();
}

std::runtime_error alreadyRunning(const std::string& folder) {
    return std::runtime_error("the game is already running on the save in " + folder);
}

/// The lock file, the one an earlier game left in a folder that cannot be written, or -1. A lock file that is a
/// symbolic link is not followed, since whatever it points at lies outside the folder. Nothing here waits: a FIFO
/// would hold a plain open for ever.
int openTheLockFile(const std::string& folder) {
    const std::string file = folder + "/lock";
    if (std::error_code ignored; fs::is_symlink(file, ignored)) {
        engine::log::warning("{} is a symbolic link, which the game does not follow: it locks only the folder", file);
        return -1;
    }
    for (const int flags : {O_RDWR | O_CREAT, O_RDONLY}) {
        constexpr mode_t READ_AND_WRITE = 0644;
        const int opened = open(file.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, READ_AND_WRITE);
        if (opened < 0)
            continue;
        // Another copy might take it for a lock, or not, so the game does not play beside it.
        if (struct stat status{}; fstat(opened, &status) != 0 || !S_ISREG(status.st_mode)) {
            close(opened);
            throw std::runtime_error(fmt::format("cannot lock the save in {}: {} is no file", folder, file));
        }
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
    fs::create_directories(folder, ignored);
    // Every copy locks the folder itself, which whoever can reach the save can open, whatever the lock file's owner
    // and mode let it open: so copies of two users on one folder keep each other out too.
    m_folder = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0) {
        const int error = errno;
        // Then nothing can be saved there either, and the game plays on all the same.
        if (error == ENOENT || error == ENOTDIR) {
            engine::log::warning("Cannot make {}: {}; this game will not be saved", folder, reason(error));
            return;
        }
        throw std::runtime_error("cannot lock the save in " + folder + ": " + reason(error));
    }
    const int error = lock(m_folder);
    if (error == EWOULDBLOCK) {
        close(std::exchange(m_folder, -1));
        throw alreadyRunning(folder);
    }
    if (error != 0) {
        // The file system keeps no locks, and the game plays on all the same.
        engine::log::warning("Cannot lock {}: {}", folder, reason(error));
        return;
    }
    try {
        // The lock file as well, which copies of earlier versions of the game lock alone.
        m_file = openTheLockFile(folder);
        if (m_file >= 0 && lock(m_file) == EWOULDBLOCK)
            throw alreadyRunning(folder);
        lockWhereLinksLead(folder);
    } catch (const std::runtime_error&) {
        release();
        throw;
    }
}

void DataLock::lockWhereLinksLead(const std::string& folder) {
    std::error_code error;
    const fs::path here = fs::canonical(folder, error);
    std::set<fs::path> locked{here};
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        std::error_code ignored;
        if (!entry.is_symlink(ignored) || entry.path().filename() == "lock" || entry.is_directory(ignored))
            continue;
        // SQLite keeps the journals beside the real file, wherever the links lead.
        const fs::path real = fs::weakly_canonical(entry.path(), ignored).parent_path();
        if (ignored || !locked.insert(real).second)
            continue;
        const int opened = open(real.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (opened < 0) {
            if (errno == ENOENT)
                continue; // the link leads nowhere, and nothing can be saved through it
            throw std::runtime_error("cannot lock the save in " + real.string() + ": " + reason(errno));
        }
        m_otherFolders.push_back(opened);
        if (lock(opened) == EWOULDBLOCK)
            throw alreadyRunning(real);
    }
}

DataLock::~DataLock() {
    release();
}

void DataLock::release() {
    // The folder last, since a new copy takes it first.
    for (const int descriptor : m_otherFolders)
        close(descriptor);
    m_otherFolders.clear();
    for (int* descriptor : {&m_file, &m_folder}) {
        if (*descriptor >= 0)
            close(std::exchange(*descriptor, -1));
    }
}

} // namespace host
