/*
 * Registers a copy of SQLite's default file system that hands out files with some of their methods
 * replaced. Opening a main file, journal or log notes its kind and swaps its method table; the
 * replaced sync, lock and close then count or fail the call, or pass it to the real methods. These
 * are plain functions, so they reach the one living layer through a global pointer and share its
 * mutex.
 */
#include "tests/support/FileFaults.h"

#include <sqlite3.h>

#include <atomic>
#include <stdexcept>

namespace testing_support {
namespace {

std::atomic<FileFaults*> current = nullptr;
sqlite3_vfs* realSystem = nullptr;
sqlite3_vfs faultySystem{};

/// A file keeps its real state and gets these in place of its real methods, which they lead back to.
struct Methods {
    // Has to stay the first member: a file points to this table, and realMethods casts that
    // address back to the whole struct.
    sqlite3_io_methods ours;
    const sqlite3_io_methods* real;
};

/// Guarded by the layer's mutex.
std::map<sqlite3_file*, FileFaults::File> files;
/// By the real methods that they stand for. A node's address does not change.
std::map<const sqlite3_io_methods*, Methods> methodsByReal;

const sqlite3_io_methods& realMethods(sqlite3_file* file) {
    return *reinterpret_cast<const Methods*>(file->pMethods)->real;
}

} // namespace

struct FileFaults::Calls {
    static bool here(const FileFaults& faults) { return std::this_thread::get_id() == faults.m_thread; }

    static int open(sqlite3_vfs* /*ours*/, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        FileFaults& faults = *current;
        if (faults.m_fault == Fault::OpenElsewhere && !here(faults) && (flags & SQLITE_OPEN_MAIN_DB) != 0) {
            // This takes the mutex itself, and the mutex is not recursive, so it must not be held
            // here.
            faults.fail();
            // SQLite closes a file whose methods are set even after a failed open; null tells it
            // that there is nothing to close.
            file->pMethods = nullptr;
            return SQLITE_CANTOPEN;
        }
        const int result = realSystem->xOpen(realSystem, name, file, flags, outFlags);
        const int kinds = SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL;
        // Other files, such as temporary ones, keep their real methods and are neither counted nor
        // made to fail.
        if (result != SQLITE_OK || !file->pMethods || (flags & kinds) == 0)
            return result;
        const std::scoped_lock lock(faults.m_mutex);
        files[file] = (flags & SQLITE_OPEN_WAL) != 0            ? File::Log
                      : (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0 ? File::Journal
                                                                : File::Main;
        // Files with the same real table share one altered copy, so the replacements are made only
        // when the copy is new. The pointer stays good while more tables are added, because map
        // nodes do not move.
        auto [wrapped, added] = methodsByReal.try_emplace(file->pMethods, Methods{*file->pMethods, file->pMethods});
        if (added) {
            wrapped->second.ours.xSync = sync;
            wrapped->second.ours.xLock = lockFile;
            wrapped->second.ours.xClose = close;
            if (faults.m_fault == Fault::NoSharedMemory)
                wrapped->second.ours.xShmMap = nullptr;
        }
        file->pMethods = &wrapped->second.ours;
        return result;
    }

    static int sync(sqlite3_file* file, int flags) {
        FileFaults& faults = *current;
        {
            // The lock ends before the real sync, so a slow disk does not hold up the other
            // threads' calls. A sync that is made to fail is not counted; one that is passed on
            // counts whatever its result.
            const std::scoped_lock lock(faults.m_mutex);
            const File kind = files.at(file);
            const bool mine = here(faults);
            if (faults.m_fault == Fault::FirstLogSyncElsewhere && !mine && kind == File::Log && !faults.m_failed) {
                faults.m_failed = true;
                return SQLITE_IOERR_FSYNC;
            }
            ++faults.m_syncs[{kind, mine ? Thread::This : Thread::Other}];
        }
        return realMethods(file).xSync(file, flags);
    }

    static int lockFile(sqlite3_file* file, int level) {
        constexpr std::chrono::milliseconds BusyFor{500};
        FileFaults& faults = *current;
        {
            const std::scoped_lock lock(faults.m_mutex);
            if (faults.m_fault == Fault::BusyAWhileElsewhere && !here(faults) && files.at(file) == File::Main) {
                const auto now = std::chrono::steady_clock::now();
                // The first lock sets the start, as both sides then use the present time. If it
                // comes at 0 ms, a try at 499 ms is still busy and one at 500 ms goes through.
                if (now < faults.m_firstLock.value_or(now) + BusyFor) {
                    faults.m_firstLock = faults.m_firstLock.value_or(now);
                    faults.m_failed = true;
                    return SQLITE_BUSY;
                }
            }
        }
        return realMethods(file).xLock(file, level);
    }

    static int close(sqlite3_file* file) {
        FileFaults& faults = *current;
        const sqlite3_io_methods& real = realMethods(file);
        {
            const std::scoped_lock lock(faults.m_mutex);
            files.erase(file);
        }
        return real.xClose(file);
    }
};

FileFaults::FileFaults(Fault fault) : m_fault(fault) {
    realSystem = sqlite3_vfs_find(nullptr);
    if (!realSystem || current.exchange(this))
        throw std::logic_error("one layer of file faults at a time, over a real file system");
    // The copy keeps the real file size and the other calls, so the real open can fill the same
    // file object.
    faultySystem = *realSystem;
    faultySystem.pNext = nullptr;
    faultySystem.zName = "faulty";
    faultySystem.xOpen = Calls::open;
    // The 1 makes this the default, so connections that name no file system go through it.
    if (sqlite3_vfs_register(&faultySystem, 1) != SQLITE_OK)
        throw std::runtime_error("cannot stand between SQLite and its files");
}

FileFaults::~FileFaults() {
    // All files have to be closed by now, since their methods lie in the map that is cleared here
    // and look up the current layer.
    sqlite3_vfs_unregister(&faultySystem);
    files.clear();
    methodsByReal.clear();
    current = nullptr;
}

int FileFaults::syncs(File file, Thread thread) const {
    const std::scoped_lock lock(m_mutex);
    const auto found = m_syncs.find({file, thread});
    return found == m_syncs.end() ? 0 : found->second;
}

bool FileFaults::failed() const {
    const std::scoped_lock lock(m_mutex);
    return m_failed;
}

void FileFaults::fail() {
    const std::scoped_lock lock(m_mutex);
    m_failed = true;
}

} // namespace testing_support
