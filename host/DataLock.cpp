#include "host/DataLock.h"

#include "engine/platform/Log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace host {
namespace {

/// The lock file. In a folder that cannot be written, the one an earlier game left or else the folder itself: the lock
/// works on any file that can be opened, and a folder is one. A lock file that is a symbolic link is not followed,
/// since whatever it points at lies outside the folder; the folder is locked instead.
int openSomethingToLock(const std::string& folder) {
    struct Way {
        std::string path;
        int flags;
    };
    const std::string file = folder + "/lock";
    if (std::error_code ignored; std::filesystem::is_symlink(file, ignored))
        engine::log::warning("{} is a symbolic link, which the game does not follow: it locks the folder instead",
                             file);
    const std::array<Way, 3> ways{
        {{file, O_RDWR | O_CREAT | O_NOFOLLOW}, {file, O_RDONLY | O_NOFOLLOW}, {folder, O_RDONLY | O_DIRECTORY}}};
    for (const Way& way : ways) {
        constexpr mode_t READ_AND_WRITE = 0644;
        if (const int opened = open(way.path.c_str(), way.flags | O_CLOEXEC, READ_AND_WRITE); opened >= 0)
            return opened;
    }
    return -1;
}

} // namespace

DataLock::DataLock(const std::string& folder) {
    std::error_code ignored; // what cannot be opened says why
    std::filesystem::create_directories(folder, ignored);
    m_file = openSomethingToLock(folder);
    if (m_file >= 0 && flock(m_file, LOCK_EX | LOCK_NB) == 0) {
        m_keptFromCopies.emplace(m_file);
        return;
    }

    const int error = errno;
    if (m_file >= 0)
        close(std::exchange(m_file, -1));
    if (error == EWOULDBLOCK)
        throw std::runtime_error("the game is already running on the save in " + folder);
    // Nothing can be saved there either, or the file system keeps no locks; the game plays on all the same.
    engine::log::warning("Cannot lock {}: {}", folder, std::error_code(error, std::system_category()).message());
}

DataLock::~DataLock() {
    m_keptFromCopies.reset();
    if (m_file >= 0)
        close(m_file);
}

} // namespace host
