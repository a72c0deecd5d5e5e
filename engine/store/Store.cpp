/*
 * Keeps values in three layers: m_unsaved holds what is not yet in the file, the database holds
 * what is, and m_snapshot stands in for the database when it could not be opened at the start. A
 * setter puts its value in m_unsaved and flushes; getters look there first. Flushing waits while a
 * transaction is open, and the outermost one writes the group as it ends. Before writing, the code
 * checks whether the file was replaced and, if so, carries the values over to a new file. Failed
 * writes leave m_unsaved as it is for the next try.
 */
#include "engine/store/Store.h"

#include "engine/platform/Log.h"
#include "engine/store/Database.h"

#include <filesystem>
#include <thread>
#include <utility>

namespace engine {
namespace {

namespace fs = std::filesystem;

/// This name with the ending, or with the ending and the first number that makes it a name that is still free.
std::string freeName(const std::string& file, const char* ending) {
    std::error_code ignored;
    std::string name = file + ending;
    // symlink_status does not follow links, so a dangling link counts as taken. With save.damaged
    // there already, the next name tried is save.damaged-2.
    for (int number = 2; fs::exists(fs::symlink_status(name, ignored)); ++number)
        name = fmt::format("{}{}-{}", file, ending, number);
    return name;
}

/// Renames the file and its log to a name that is still free, and answers with that name.
std::string moveAside(const std::string& file) {
    std::error_code error;
    std::string aside = freeName(file, ".damaged");
    fs::rename(file, aside, error);
    if (error)
        throw Database::Error("it is damaged and cannot be moved aside: " + error.message(), false);
    // The journals follow under matching names, so that SQLite still finds them with the old file
    // and the new one does not meet them. One that does not exist gives an error, which is
    // ignored.
    for (const char* suffix : {"-wal", "-shm"})
        fs::rename(file + suffix, aside + suffix, error);
    return aside;
}

/// What stands in the place of the file or of its journals, if that is something other than a file: SQLite would wait
/// for ever to open a FIFO, and can do nothing with the rest.
std::string whatIsInTheWay(const std::string& file) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::error_code ignored;
        const char* kind = nullptr;
        // The status follows links, so a link to a regular file passes. Here continue goes on to
        // the next suffix, while break leaves the switch for the return below.
        switch (fs::status(file + suffix, ignored).type()) {
        case fs::file_type::not_found:
        case fs::file_type::regular:
            continue;
        case fs::file_type::directory:
            kind = "a folder";
            break;
        case fs::file_type::fifo:
            kind = "a FIFO";
            break;
        case fs::file_type::socket:
            kind = "a socket";
            break;
        case fs::file_type::block:
        case fs::file_type::character:
            kind = "a device";
            break;
        default:
            kind = "no file";
            break;
        }
        return fmt::format("{}{} is {}", file, suffix, kind);
    }
    return {};
}

Store::Values readWithoutWriting(const std::string& file) {
    // The first way comes first because it sees commits that are still in the log. If both fail,
    // the result is empty and getters give their fallbacks.
    for (const auto access : {Database::Access::ReadOnly, Database::Access::MainFileOnly}) {
        try {
            return Database(file, access).readAll();
        } catch (const Database::Error& error) {
            log::debug("Cannot read {}: {}", file, error.what());
        }
    }
    return {};
}

} // namespace

Store::Transaction::Transaction(Store& store) : m_store(store) {
    if (store.m_openTransactions++ > 0)
        return;
    // Comes before the lock, so that the lock is taken on the file that the group will be written
    // to. It may leave no database, if the new file cannot be opened.
    store.leaveIfReplaced();
    if (!store.m_database)
        return;
    try {
        store.m_database->begin();
        store.m_locked = true;
    } catch (const Database::Error& error) {
        log::debug("Cannot lock {}, so this group will be saved later: {}", store.m_file, error.what());
    }
}

Store::Transaction::~Transaction() {
    // The count is already 0 when finish runs, so the flush inside it is not held back.
    if (--m_store.m_openTransactions == 0)
        m_store.finish();
}

Store::Store(std::string file, Keep keep) : m_path(std::move(file)), m_file(m_path) {
    if (keep == Keep::InMemory) {
        m_failing = true; // whoever chose this has said why
        m_savable = false;
        return;
    }
    try {
        open();
    } catch (const Database::Error& error) {
        // Something other than a file is in the way, so reading it is not tried either.
        if (!m_savable)
            return;
        log::warning("Cannot open {} for writing: {}", m_file, error.what());
        m_snapshot = readWithoutWriting(m_file);
    }
}

Store::~Store() {
    flush();
}

void Store::open() {
    if (const std::string odd = whatIsInTheWay(m_file); !odd.empty()) {
        log::warning("{}, not a save: this game will not be saved", odd);
        m_failing = true; // and has been said
        m_savable = false;
        throw Database::Error(odd, false);
    }
    std::error_code ignored; // opening the file says what is wrong
    fs::create_directories(fs::path(m_file).parent_path(), ignored);
    try {
        m_database = std::make_unique<Database>(m_file, Database::Access::ReadWrite);
    } catch (const Database::Error& error) {
        if (!error.damaged)
            throw;
        // The failed constructor has closed its connection, so the file can be renamed. The second
        // open starts a new file, and if that fails too the error goes to the caller.
        const std::string aside = moveAside(m_file);
        log::warning("{} is not a readable database ({}); it was moved to {}", m_file, error.what(), aside);
        m_database = std::make_unique<Database>(m_file, Database::Access::ReadWrite);
    }
}

std::optional<Store::Value> Store::get(const std::string& key) {
    if (const auto unsaved = m_unsaved.find(key); unsaved != m_unsaved.end())
        return unsaved->second;
    if (!m_database) {
        const auto found = m_snapshot.find(key);
        return found == m_snapshot.end() ? std::nullopt : std::optional(found->second);
    }
    try {
        return m_database->read(key);
    } catch (const Database::Error& error) {
        log::warnOnce(fmt::format("Cannot read {}: {}", m_file, error.what()));
        return std::nullopt;
    }
}

int Store::getInt(const std::string& key, int fallback) {
    const std::optional<Value> value = get(key);
    const auto* number = value ? std::get_if<std::int64_t>(&*value) : nullptr;
    // A stored string, even 12, gives the fallback, and so does a number too large for int, such
    // as 3000000000 where int has 32 bits.
    return number && std::in_range<int>(*number) ? static_cast<int>(*number) : fallback;
}

std::string Store::getString(const std::string& key, const std::string& fallback) {
    const std::optional<Value> value = get(key);
    return value ? std::visit([](const auto& stored) { return fmt::format("{}", stored); }, *value) : fallback;
}

void Store::set(const std::string& key, Value value) {
    // Types count in the comparison, so the number 1 replaces the string 1. The flush runs even
    // when nothing changed, which retries what an earlier failure left.
    if (get(key) != value)
        m_unsaved[key] = std::move(value);
    flush();
}

Store::Values Store::all() {
    Values values = m_unsaved;
    // merge adds only the keys that are missing, so an unsaved value wins over the saved one. It
    // takes entries out of its source, hence the copy of m_snapshot.
    values.merge(m_database ? m_database->readAll() : Values(m_snapshot));
    return values;
}

bool Store::replaceAll(const Values& values) {
    return write(values, true);
}

void Store::flush() {
    if (m_openTransactions > 0)
        return;
    // A write looks for a replaced file itself; a quit with nothing to write must look too, or the values that are
    // only in the replaced file would go with it.
    if (m_unsaved.empty())
        leaveIfReplaced();
    else
        write(m_unsaved, false);
}

void Store::leaveIfReplaced() {
    if (!m_database || !m_database->moved())
        return;
    // The open connection still reaches the old file, so its values are read before it is closed.
    // If they cannot be read, just the unsaved ones go on.
    Values values = m_unsaved;
    try {
        values.merge(m_database->readAll());
    } catch (const Database::Error& error) {
        log::warning("Cannot read {}: {}", m_file, error.what());
    }
    m_database->emptyTheLog();
    m_database.reset();
    // Built from m_path, so a second replacement gives a name ending in .replaced-2 while the
    // first is still there, not .replaced.replaced.
    m_file = freeName(m_path, ".replaced");
    log::warning("{} was replaced or removed while the game ran. It is left as it is; this game is saved to {}", m_path,
                 m_file);
    // Everything counts as unsaved until the new file has it, so a failure below loses nothing and
    // a later flush tries again. Clearing m_failing lets that failure be logged for the new file.
    m_unsaved = std::move(values);
    m_failing = false;
    try {
        open();
        m_database->write(m_unsaved, false);
        m_unsaved.clear();
    } catch (const Database::Error& error) {
        failed(error);
    }
}

bool Store::flushWithin(const std::vector<Store*>& stores, std::chrono::milliseconds patience) {
    constexpr std::chrono::milliseconds pause{100};
    const auto deadline = std::chrono::steady_clock::now() + patience;
    const auto flushAll = [&] {
        bool waiting = false;
        for (Store* store : stores) {
            store->flush();
            waiting = store->waiting() || waiting;
        }
        return waiting;
    };
    // Sleeps only if the pause ends before the deadline. If flushing takes no time, a patience of
    // 250 ms gives tries at about 0, 100 and 200 ms; a patience of 0 still gives one.
    while (flushAll() && std::chrono::steady_clock::now() + pause < deadline)
        std::this_thread::sleep_for(pause);
    bool saved = true;
    for (const Store* store : stores)
        saved = store->sayWhatIsLost() && saved;
    return saved;
}

bool Store::sayWhatIsLost() const {
    const bool moved = m_file != m_path;
    if (moved)
        log::warning("{} was replaced or removed while the game ran, and is left as it is: this game is saved to {}",
                     m_path, m_file);
    if (m_unsaved.empty())
        return !moved;
    std::string lost;
    for (const auto& [key, value] : m_unsaved) {
        lost += fmt::format("{}{} = ", lost.empty() ? "" : ", ", key);
        lost += std::visit([](const auto& shown) { return fmt::format("{}", shown); }, value);
    }
    log::warning("These changes could not be saved to {} and are lost: {}", m_file, lost);
    return false;
}

void Store::finish() {
    // Without the lock, the group's values have waited in m_unsaved and are written as any others
    // are.
    if (!std::exchange(m_locked, false)) {
        flush();
        return;
    }
    if (m_database->moved()) {
        // What the group wrote is all still unsaved.
        m_database->rollback();
        // Follows the rollback, which frees the checkpointer's mutex and the write lock before the
        // log is emptied and the connection closed.
        leaveIfReplaced();
        flush();
        return;
    }
    try {
        // Part of the transaction begun by the constructor, so it does not commit by itself.
        // m_unsaved is cleared after the commit, which keeps the values if either step fails.
        m_database->write(m_unsaved, false);
        m_database->commit();
    } catch (const Database::Error& error) {
        m_database->rollback();
        failed(error);
        return;
    }
    m_failing = false;
    m_unsaved.clear();
}

void Store::failed(const std::exception& error) {
    // Logs the first failure of a row; a write that works clears the flag.
    if (!std::exchange(m_failing, true))
        log::warning("Cannot save to {}, will try again: {}", m_file, error.what());
}

bool Store::write(const Values& values, bool replacing) {
    if (!m_savable)
        return false;
    // When flush calls, values is m_unsaved itself, so what this moves into or clears from
    // m_unsaved changes values too.
    leaveIfReplaced();
    const bool wasOpen = m_database != nullptr;
    try {
        if (!wasOpen)
            open();
        m_database->write(values, replacing);
    } catch (const Database::Error& error) {
        // The file went bad while it was open. Nothing in it is needed now, so opening it anew may move it aside.
        if (replacing && error.damaged && wasOpen) {
            // With the database gone, wasOpen is false in the second call, so there is one retry
            // at most.
            m_database.reset();
            return write(values, replacing);
        }
        failed(error);
        return false;
    }
    m_failing = false;
    m_unsaved.clear();
    return true;
}

} // namespace engine
