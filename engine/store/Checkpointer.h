#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct sqlite3;

namespace engine {

/// Keeps the disk's waits away from the thread that writes the save, whose commits then only hand pages to the system.
/// From a thread and a connection of its own, it syncs the write-ahead log soon after each commit, and copies the log
/// into the file and starts it over once it has grown and the writer pauses, or has grown far whatever the pauses.
///
/// When that thread cannot do its work, this says so once and hands the file back to SQLite's own syncs and
/// checkpoints, at each commit, for the rest of its life.
class Checkpointer {
public:
    /// Takes over the checkpoints of `writer`, a connection in WAL mode to the file at `uri`, which outlives this.
    Checkpointer(sqlite3* writer, std::string uri);
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;
    /// Syncs what is still unsynced first.
    ~Checkpointer();

    /// Held by whoever writes through `writer`, from before its transaction to after its commit. The first starts the
    /// thread, so that a file that is only read costs none.
    [[nodiscard]] std::unique_lock<std::mutex> write();

    /// How long writes on the calling thread have waited in `write` so far: a wait that no call to the file shows.
    static std::chrono::nanoseconds waitedHere();

private:
    using Clock = std::chrono::steady_clock;
    enum class State { Idle, Running, OnItsOwn };

    /// After each commit, with the pages now in the log.
    void committed(int pages);
    void run();
    /// These answer with what failed, or with nothing. `open` waits a while for a file that another program holds.
    std::string open(sqlite3*& connection);
    std::string syncTheLog(sqlite3* connection);
    std::string checkpoint(sqlite3* connection, bool overdue);
    /// With `m_writing` held.
    void leaveItToSQLite(const std::string& why);

    sqlite3* const m_writer;
    const std::string m_uri;
    std::mutex m_writing;
    /// Guarded by `m_writing`.
    State m_state = State::Idle;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Clock::time_point> m_firstUnsynced;
    Clock::time_point m_lastCommit;
    /// In the log after the last commit.
    int m_pages = 0;
    bool m_committedSinceCheckpoint = false;
    /// Past this many, the log is copied whatever the pauses.
    int m_overduePages;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace engine
