#include "engine/store/Checkpointer.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace engine {
namespace {

/// How soon a commit is synced at the latest: about what a power cut can take.
constexpr std::chrono::seconds SyncDelay{1};
/// The log is copied into the file once it holds this many pages and no commit has come for a while. The game never
/// commits for long without such a pause.
constexpr int CheckpointPages = 1000;
constexpr std::chrono::seconds Pause{1};

} // namespace

Checkpointer::Checkpointer(std::string file, std::string uri) : m_file(std::move(file)), m_uri(std::move(uri)) {}

Checkpointer::~Checkpointer() {
    {
        const std::scoped_lock lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void Checkpointer::committed(int pages) {
    {
        const std::scoped_lock lock(m_mutex);
        const Clock::time_point now = Clock::now();
        m_pages = pages;
        m_lastCommit = now;
        if (!m_firstUnsynced)
            m_firstUnsynced = now;
        // This runs inside SQLite, which no exception may cross. Without the thread, closing the file copies the log.
        if (!m_thread.joinable()) {
            try {
                m_thread = std::thread([this] { run(); });
            } catch (const std::system_error&) {
            }
        }
    }
    m_wake.notify_one();
}

void Checkpointer::run() {
    sqlite3* connection = nullptr;
    sqlite3_open_v2(m_uri.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    sqlite3_exec(connection, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    sqlite3_wal_autocheckpoint(connection, 0);
    int log = -1;

    std::unique_lock lock(m_mutex);
    while (!m_stopping || m_firstUnsynced) {
        const Clock::time_point now = Clock::now();
        const bool longLog = m_pages >= CheckpointPages;
        const bool syncDue = m_firstUnsynced && (m_stopping || now >= *m_firstUnsynced + SyncDelay);
        const bool checkpointDue = longLog && !m_stopping && now >= m_lastCommit + Pause;
        if (!syncDue && !checkpointDue) {
            std::optional<Clock::time_point> wake;
            if (m_firstUnsynced)
                wake = *m_firstUnsynced + SyncDelay;
            if (longLog)
                wake = std::min(wake.value_or(Clock::time_point::max()), m_lastCommit + Pause);
            if (wake)
                m_wake.wait_until(lock, *wake);
            else
                m_wake.wait(lock);
            continue;
        }
        m_firstUnsynced.reset();
        if (checkpointDue)
            m_pages = 0;
        lock.unlock();
        // SQLite places no lock on the log itself, so this descriptor can neither take nor drop one.
        if (log < 0)
            log = open((m_file + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
        if (log >= 0)
            fdatasync(log);
        if (checkpointDue)
            checkpoint(connection);
        lock.lock();
    }
    if (log >= 0)
        close(log);
    sqlite3_close(connection);
}

void Checkpointer::checkpoint(sqlite3* connection) {
    int logPages = 0;
    int copied = 0;
    if (sqlite3_wal_checkpoint_v2(connection, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copied) != SQLITE_OK ||
        copied < logPages)
        return;
    // The next commit would start the log over, and the new log's header is synced before that commit goes on.
    // Writing back the file's user version, which nothing uses, makes this thread the one that waits. A commit of the
    // game's that comes meanwhile, seldom after a pause, waits for it on `m_writing`. Another program's reader makes
    // SQLite append instead of starting over, and its writer makes this write give up.
    const std::scoped_lock lock(m_writing);
    int version = 0;
    const auto readVersion = [](void* version, int /*columns*/, char** row, char** /*names*/) {
        *static_cast<int*>(version) = std::atoi(row[0]);
        return 0;
    };
    if (sqlite3_exec(connection, "BEGIN IMMEDIATE; PRAGMA user_version", readVersion, &version, nullptr) != SQLITE_OK ||
        sqlite3_exec(connection, fmt::format("PRAGMA user_version = {}; COMMIT", version).c_str(), nullptr, nullptr,
                     nullptr) != SQLITE_OK)
        sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace engine
