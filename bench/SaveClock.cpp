#include "bench/SaveClock.h"

#include "engine/store/Checkpointer.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

namespace bench {
namespace {

std::thread::id mainThread;
SaveWork mainWork;
std::atomic<int> timedFiles = 0;

/// Adds the time of its life to the main thread's work, when it lives there.
class Timing {
public:
    explicit Timing(int SaveWork::*count = nullptr) : m_counted(std::this_thread::get_id() == mainThread) {
        if (m_counted && count)
            ++(mainWork.*count);
    }
    Timing(const Timing&) = delete;
    Timing& operator=(const Timing&) = delete;
    ~Timing() {
        if (m_counted)
            mainWork.milliseconds += std::chrono::duration<double, std::milli>(Clock::now() - m_start).count();
    }

private:
    using Clock = std::chrono::steady_clock;
    bool m_counted;
    Clock::time_point m_start = Clock::now();
};

sqlite3_vfs* realSystem = nullptr;

/// Ours comes first, and the file of the real file system right after it.
struct TimedFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* realOf(sqlite3_file* file) {
    return reinterpret_cast<TimedFile*>(file)->real;
}

/// Hands a call on to the real file, timed, and counted if it is of a kind that is counted.
template <auto Method, int SaveWork::*Count = nullptr>
struct Timed;

template <class Result, class... Arguments, Result (*sqlite3_io_methods::*Method)(sqlite3_file*, Arguments...),
          int SaveWork::*Count>
struct Timed<Method, Count> {
    static Result call(sqlite3_file* file, Arguments... arguments) {
        const Timing timing(Count);
        sqlite3_file* real = realOf(file);
        return (real->pMethods->*Method)(real, arguments...);
    }
};

constexpr sqlite3_io_methods methodsOfVersion(int version) {
    using Methods = sqlite3_io_methods;
    return {version,
            Timed<&Methods::xClose>::call,
            Timed<&Methods::xRead>::call,
            Timed<&Methods::xWrite, &SaveWork::writes>::call,
            Timed<&Methods::xTruncate>::call,
            Timed<&Methods::xSync, &SaveWork::syncs>::call,
            Timed<&Methods::xFileSize>::call,
            Timed<&Methods::xLock>::call,
            Timed<&Methods::xUnlock>::call,
            Timed<&Methods::xCheckReservedLock>::call,
            Timed<&Methods::xFileControl>::call,
            Timed<&Methods::xSectorSize>::call,
            Timed<&Methods::xDeviceCharacteristics>::call,
            Timed<&Methods::xShmMap>::call,
            Timed<&Methods::xShmLock>::call,
            Timed<&Methods::xShmBarrier>::call,
            Timed<&Methods::xShmUnmap>::call,
            Timed<&Methods::xFetch>::call,
            Timed<&Methods::xUnfetch>::call};
}

// A file is given the methods of the version that the real one has, so that SQLite calls only what it can answer.
constexpr std::array<sqlite3_io_methods, 3> Methods{methodsOfVersion(1), methodsOfVersion(2), methodsOfVersion(3)};

int open(sqlite3_vfs* /*ours*/, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    const Timing timing;
    ++timedFiles;
    auto* timed = reinterpret_cast<TimedFile*>(file);
    timed->real = reinterpret_cast<sqlite3_file*>(timed + 1);
    const int result = realSystem->xOpen(realSystem, name, timed->real, flags, outFlags);
    const sqlite3_io_methods* real = timed->real->pMethods;
    timed->base.pMethods = real ? &Methods.at(std::clamp(real->iVersion, 1, 3) - 1) : nullptr;
    return result;
}

/// Hands a call on to the real file system, and times it when it may wait.
template <auto Method, bool timed>
struct Passed;

template <class Result, class... Arguments, Result (*sqlite3_vfs::*Method)(sqlite3_vfs*, Arguments...), bool timed>
struct Passed<Method, timed> {
    static Result call(sqlite3_vfs* /*ours*/, Arguments... arguments) {
        std::optional<Timing> timing;
        if constexpr (timed)
            timing.emplace();
        return (realSystem->*Method)(realSystem, arguments...);
    }
};

sqlite3_vfs timedSystem{};

} // namespace

void timeTheSave() {
    mainThread = std::this_thread::get_id();
    realSystem = sqlite3_vfs_find(nullptr);
    if (!realSystem || realSystem->iVersion < 2)
        throw std::runtime_error("SQLite has no file system to time");
    timedSystem = *realSystem;
    timedSystem.iVersion = 2; // the calls to the system underneath are the real one's business
    timedSystem.szOsFile = static_cast<int>(sizeof(TimedFile)) + realSystem->szOsFile;
    timedSystem.zName = "timed";
    timedSystem.xOpen = open;
    timedSystem.xDelete = Passed<&sqlite3_vfs::xDelete, true>::call;
    timedSystem.xAccess = Passed<&sqlite3_vfs::xAccess, true>::call;
    timedSystem.xFullPathname = Passed<&sqlite3_vfs::xFullPathname, false>::call;
    timedSystem.xDlOpen = Passed<&sqlite3_vfs::xDlOpen, false>::call;
    timedSystem.xDlError = Passed<&sqlite3_vfs::xDlError, false>::call;
    timedSystem.xDlSym = Passed<&sqlite3_vfs::xDlSym, false>::call;
    timedSystem.xDlClose = Passed<&sqlite3_vfs::xDlClose, false>::call;
    timedSystem.xRandomness = Passed<&sqlite3_vfs::xRandomness, false>::call;
    timedSystem.xSleep = Passed<&sqlite3_vfs::xSleep, true>::call; // waiting for a lock
    timedSystem.xCurrentTime = Passed<&sqlite3_vfs::xCurrentTime, false>::call;
    timedSystem.xGetLastError = Passed<&sqlite3_vfs::xGetLastError, false>::call;
    timedSystem.xCurrentTimeInt64 = Passed<&sqlite3_vfs::xCurrentTimeInt64, false>::call;
    if (sqlite3_vfs_register(&timedSystem, 1) != SQLITE_OK)
        throw std::runtime_error("cannot time the save");
}

SaveWork saveWorkSoFar() {
    SaveWork work = mainWork;
    work.milliseconds += std::chrono::duration<double, std::milli>(engine::Checkpointer::waitedHere()).count();
    return work;
}

int timedFilesSoFar() {
    return timedFiles;
}

} // namespace bench
