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
/// From a thread and a connection of its own, it syncs the write-ahead log soon after each commit, and once the log
/// has grown and the writer pauses, copies it into the file and starts it over.
class Checkpointer {
public:
    /// The file's name, and the address that SQLite opens it by.
    Checkpointer(std::string file, std::string uri);
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;
    /// Syncs what is still unsynced first.
    ~Checkpointer();

    /// Whoever writes to the file holds this meanwhile.
    std::mutex& writing() { return m_writing; }
    /// After each commit, with the pages now in the log.
    void committed(int pages);

private:
    using Clock = std::chrono::steady_clock;

    void run();
    /// Copies the log into the file, and starts it over if all of it could be copied.
    void checkpoint(sqlite3* connection);

    const std::string m_file;
    const std::string m_uri;
    std::mutex m_writing;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Clock::time_point> m_firstUnsynced;
    Clock::time_point m_lastCommit;
    int m_pages = 0;
    bool m_stopping = false;
    /// Started by the first commit, so that a file that is only read costs no thread.
    std::thread m_thread;
};

} // namespace engine
