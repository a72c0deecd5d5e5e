#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace testing_support {

/// Stands between SQLite and the files that open while it lives: counts their syncs, and makes one kind of call fail
/// when another thread than its own makes it. One at a time, and it outlives the files.
class FileFaults {
public:
    enum class Fault {
        None,
        /// The main file does not open.
        OpenElsewhere,
        /// The first sync of a write-ahead log fails.
        FirstLogSyncElsewhere,
        /// On every thread: there is no shared memory, so no write-ahead log either.
        NoSharedMemory,
        /// For half a second from the first, the main file's locks elsewhere answer that it is busy, as while another
        /// program opens or recovers it.
        BusyAWhileElsewhere
    };
    enum class File { Main, Journal, Log };
    enum class Thread { This, Other };

    explicit FileFaults(Fault fault = Fault::None);
    FileFaults(const FileFaults&) = delete;
    FileFaults& operator=(const FileFaults&) = delete;
    ~FileFaults();

    int syncs(File file, Thread thread) const;
    /// Whether a call failed as told.
    bool failed() const;

private:
    struct Calls;
    void fail();

    const Fault m_fault;
    const std::thread::id m_thread = std::this_thread::get_id();
    mutable std::mutex m_mutex;
    std::map<std::pair<File, Thread>, int> m_syncs;
    bool m_failed = false;
    std::optional<std::chrono::steady_clock::time_point> m_firstLock;
};

} // namespace testing_support
