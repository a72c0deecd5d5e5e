#include "engine/store/Checkpointer.h"

#include "engine/platform/Log.h"

#include <fmt/core.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace engine {
namespace {

/// How soon a commit is synced at the latest: about what a power cut can take.
constexpr std::chrono::seconds SyncDelay{1};
/// The log is copied into the file once it holds this many pages and no commit has come for a while, and whatever the
/// pauses once it holds four times as many, since nothing makes the game pause.
constexpr int CheckpointPages = 1000;
constexpr int OverduePages = 4 * CheckpointPages;
constexpr std::chrono::seconds Pause{1};
/// Another program that opens or recovers the file holds it for a moment. The thread waits as long as the game's own
/// writes do at each try, and tries again for this long before it takes the file for lost.
constexpr int BusyMilliseconds = 100;
constexpr std::chrono::seconds OpenPatience{5};

thread_local std::chrono::nanoseconds waited{0};

/// Another program holds the file, which is no failure of ours.
bool busy(int result) {
    return (result & 0xFF) == SQLITE_BUSY || (result & 0xFF) == SQLITE_LOCKED;
}

/// Whether another file has taken the place of the connection's, or none has.
bool moved(sqlite3* connection) {
    int moved = 0;
    return sqlite3_file_control(connection, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved != 0;
}

/// The writer's store finds this out at its next write, and says so.
constexpr const char* Replaced = "found the file replaced";

} // namespace

Checkpointer::Checkpointer(sqlite3* writer, std::string uri)
    : m_writer(writer), m_uri(std::move(uri)), m_overduePages(OverduePages) {
    // Takes the place of SQLite's own checkpoints, which would be made here.
    sqlite3_wal_hook(
        writer,
        [](void* checkpointer, sqlite3* /*connection*/, const char* /*database*/, int pages) {
            static_cast<Checkpointer*>(checkpointer)->committed(pages);
            return SQLITE_OK;
        },
        this);
}

Checkpointer::~Checkpointer() {
    {
        const std::scoped_lock lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    if (m_state != State::OnItsOwn)
        sqlite3_wal_hook(m_writer, nullptr, nullptr);
}

std::unique_lock<std::mutex> Checkpointer::write() {
    std::unique_lock lock(m_writing, std::try_to_lock);
    if (!lock.owns_lock()) {
        const Clock::time_point start = Clock::now();
        lock.lock();
        waited += Clock::now() - start;
    }
    if (m_state == State::Idle) {
        try {
            m_thread = std::thread([this] { run(); });
            m_state = State::Running;
        } catch (const std::system_error& error) {
            leaveItToSQLite(fmt::format("cannot start ({})", error.what()));
        }
    }
    return lock;
}

std::chrono::nanoseconds Checkpointer::waitedHere() {
    return waited;
}

void Checkpointer::committed(int pages) {
    {
        const std::scoped_lock lock(m_mutex);
        const Clock::time_point now = Clock::now();
        // A log that was started over is short again.
        if (pages < m_pages)
            m_overduePages = OverduePages;
        m_pages = pages;
        m_committedSinceCheckpoint = true;
        m_lastCommit = now;
        if (!m_firstUnsynced)
            m_firstUnsynced = now;
    }
    m_wake.notify_one();
}

std::string Checkpointer::open(sqlite3*& connection) {
    // What is at the path now would be opened in place of the writer's file, and would read the writer's log as its
    // own. Until the first read, the connection has not opened the log.
    if (moved(m_writer))
        return Replaced;
    const int opened = sqlite3_open_v2(m_uri.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    if (moved(m_writer))
        return Replaced;
    if (opened != SQLITE_OK)
        return fmt::format("cannot open the file ({})", sqlite3_errmsg(connection));
    sqlite3_busy_timeout(connection, BusyMilliseconds);
    const Clock::time_point deadline = Clock::now() + OpenPatience;
    // Reading once opens the log, which stays open as long as the connection.
    for (;;) {
        const int read =
            sqlite3_exec(connection, "PRAGMA synchronous = NORMAL; PRAGMA user_version", nullptr, nullptr, nullptr);
        if (read == SQLITE_OK)
            break;
        std::unique_lock lock(m_mutex);
        if (!busy(read) || Clock::now() >= deadline ||
            m_wake.wait_for(lock, std::chrono::milliseconds(BusyMilliseconds), [this] { return m_stopping; }))
            return fmt::format("cannot open the file ({})", sqlite3_errstr(read));
    }
    sqlite3_wal_autocheckpoint(connection, 0);
    return {};
}

void Checkpointer::run() {
    sqlite3* connection = nullptr;
    std::string failure = open(connection);
    // A file removed meanwhile fails to open or to read.
    if (!failure.empty() && moved(m_writer))
        failure = Replaced;

    std::unique_lock lock(m_mutex);
    while (failure.empty() && (!m_stopping || m_firstUnsynced)) {
        const Clock::time_point now = Clock::now();
        const bool longLog = m_pages >= CheckpointPages && m_committedSinceCheckpoint;
        const bool overdue = m_pages >= m_overduePages;
        const bool syncDue = m_firstUnsynced && (m_stopping || now >= *m_firstUnsynced + SyncDelay);
        const bool checkpointDue = !m_stopping && ((longLog && now >= m_lastCommit + Pause) || overdue);
        if (!syncDue && !checkpointDue) {
            std::optional<Clock::time_point> wake;
            const auto wakeBy = [&](Clock::time_point time) { wake = std::min(wake.value_or(time), time); };
            if (m_firstUnsynced)
                wakeBy(*m_firstUnsynced + SyncDelay);
            if (longLog)
                wakeBy(m_lastCommit + Pause);
            if (wake)
                m_wake.wait_until(lock, *wake);
            else
                m_wake.wait(lock);
            continue;
        }
        m_firstUnsynced.reset();
        if (checkpointDue) {
            m_committedSinceCheckpoint = false;
            // One that another program's reader kept from starting over is tried again once it has grown further.
            if (overdue)
                m_overduePages = m_pages + CheckpointPages;
        }
        lock.unlock();
        failure = syncTheLog(connection);
        if (failure.empty() && checkpointDue)
            failure = checkpoint(connection, overdue);
        lock.lock();
    }
    lock.unlock();
    if (!failure.empty()) {
        const std::scoped_lock writing(m_writing);
        leaveItToSQLite(failure);
    }
    sqlite3_close(connection);
}

std::string Checkpointer::syncTheLog(sqlite3* connection) {
    // SQLite keeps the log beside the real file, wherever a link to that leads, so the log is taken from SQLite.
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(connection, "main", SQLITE_FCNTL_JOURNAL_POINTER, static_cast<void*>(&log)) != SQLITE_OK ||
        !log || !log->pMethods)
        return "cannot find the log";
    if (const int synced = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL); synced != SQLITE_OK)
        return fmt::format("cannot sync the log ({})", sqlite3_errstr(synced));
    return {};
}

std::string Checkpointer::checkpoint(sqlite3* connection, bool overdue) {
    // A log that the game keeps adding to while it is copied may never be copied whole, so an overdue copy makes the
    // game wait for it.
    std::unique_lock writing(m_writing, std::defer_lock);
    if (overdue)
        writing.lock();
    int logPages = 0;
    int copied = 0;
    if (const int result =
            sqlite3_wal_checkpoint_v2(connection, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copied);
        result != SQLITE_OK || copied < logPages)
        return result == SQLITE_OK || busy(result) ? std::string()
                                                   : fmt::format("cannot copy the log ({})", sqlite3_errstr(result));
    // The next commit would start the log over, and the new log's header is synced before that commit goes on.
    // Writing back the file's user version, which nothing uses, makes this thread the one that waits. A commit of the
    // game's that comes meanwhile, seldom after a pause, waits for it in `write`. Another program's reader makes SQLite
    // append instead of starting over, and its writer makes this write give up after a short wait.
    if (!writing.owns_lock())
        writing.lock();
    // The log's name is shared with whatever file has taken this one's place, which would read this write as its own.
    if (moved(connection))
        return {};
    int version = 0;
    const auto readVersion = [](void* version, int /*columns*/, char** row, char** /*names*/) {
        *static_cast<int*>(version) = std::atoi(row[0]);
        return 0;
    };
    if (sqlite3_exec(connection, "BEGIN IMMEDIATE; PRAGMA user_version", readVersion, &version, nullptr) != SQLITE_OK ||
        sqlite3_exec(connection, fmt::format("PRAGMA user_version = {}; COMMIT", version).c_str(), nullptr, nullptr,
                     nullptr) != SQLITE_OK)
        sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
    return {};
}

void Checkpointer::leaveItToSQLite(const std::string& why) {
    if (why == Replaced)
        log::debug("The save's background sync {}; each commit syncs itself from now on", why);
    else
        log::warning("The save's background sync {}; each commit syncs itself from now on", why);
    m_state = State::OnItsOwn;
    // Each commit now waits for its sync, and the commit that makes the log long copies it.
    sqlite3_wal_autocheckpoint(m_writer, CheckpointPages);
    sqlite3_exec(m_writer, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    // What was committed before is in the log, perhaps unsynced. A checkpoint that copies all of the log syncs it
    // first, but another program's reader can keep it from copying any, and then the log is synced here. Should that
    // fail too, the next commit syncs the whole log.
    int logPages = 0;
    int copied = 0;
    if (const int result = sqlite3_wal_checkpoint_v2(m_writer, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copied);
        result == SQLITE_OK && copied == logPages)
        return;
    if (const std::string failure = syncTheLog(m_writer); !failure.empty())
        log::debug("The save's last commits wait for the next one: {}", failure);
}

} // namespace engine
