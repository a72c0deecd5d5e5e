/*
 * Wraps one SQLite connection to a single table, kv, and turns failed calls into exceptions that
 * say whether the file itself is bad. The constructor works in a fixed order: open, check the
 * file, choose the journal mode, create the table, prepare the lookup, then create the
 * checkpointer. Statements pass SQLite's codes through check. A write opens its own transaction
 * unless begin has already opened one, and a transaction holds the checkpointer's lock where there
 * is one.
 */
#include "engine/store/Database.h"

#include "engine/platform/Log.h"
#include "engine/store/Checkpointer.h"

#include <fmt/core.h>
#include <sqlite3.h>

namespace engine {
namespace {

/// How long a write waits for another program that has the file locked.
constexpr int BusyMilliseconds = 100;

// Percent-encodes each byte, so that a ?, # or % in a path is not taken for URI syntax: a? becomes
// file:%61%3F. The cast keeps bytes above 0x7F from being formatted as negative numbers where char
// is signed.
std::string uri(const std::string& file, Database::Access access) {
    std::string text = "file:";
    for (const char character : file)
        text += fmt::format("%{:02X}", static_cast<unsigned char>(character));
    if (access == Database::Access::ReadWrite)
        return text;
    return text + (access == Database::Access::ReadOnly ? "?vfs=unix-none" : "?immutable=1");
}

std::string textAt(sqlite3_stmt* row, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return text ? std::string(text, sqlite3_column_bytes(row, column)) : std::string();
}

Store::Value valueAt(sqlite3_stmt* row, int column) {
    // The value column has no declared type, so SQLite keeps what was bound as it is: the string
    // 42 comes back as a string, not as a number.
    if (sqlite3_column_type(row, column) == SQLITE_INTEGER)
        return std::int64_t{sqlite3_column_int64(row, column)};
    return textAt(row, column);
}

void bindValue(sqlite3_stmt* statement, int index, const Store::Value& value) {
    if (const auto* text = std::get_if<std::string>(&value))
        sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_int64(statement, index, std::get<std::int64_t>(value));
}

} // namespace

void Database::Closer::operator()(sqlite3* connection) const {
    sqlite3_close(connection);
}
void Database::Closer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

Database::Database(const std::string& file, Access access) {
    const bool writable = access == Access::ReadWrite;
    sqlite3* connection = nullptr;
    const int mode = writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    const std::string address = uri(file, access);
    const int opened = sqlite3_open_v2(address.c_str(), &connection, mode | SQLITE_OPEN_URI, nullptr);
    // Owned before the check: a failed open usually hands out a connection too, which must be
    // closed, and check reads the message from it.
    m_connection.reset(connection);
    check(opened);
    sqlite3_busy_timeout(connection, BusyMilliseconds);
    if (access == Access::ReadOnly)
        execute("PRAGMA locking_mode = EXCLUSIVE"); // keeps the log's index in memory
    else if (writable && sqlite3_db_readonly(connection, "main") == 1)
        throw Error("the file is read-only", false);

    // A sound file gives one row, ok. Asking before the journal mode and the table are touched
    // reports damage with the flag that makes Store move the file aside.
    if (const Statement report = prepare("PRAGMA quick_check(1)");
        nextRow(report.get()) && textAt(report.get(), 0) != "ok")
        throw Error(textAt(report.get(), 0), true);
    // A commit is in the log when it returns, which a kill cannot undo; the log reaches the disk on another thread.
    // A power cut may take the last commits then, but never leaves the file damaged. Where there can be no log, on a
    // file system without shared memory, only a sync at each commit keeps the file whole.
    bool logged = false;
    if (writable) {
        if (const Statement mode = prepare("PRAGMA journal_mode = WAL"); nextRow(mode.get()))
            logged = textAt(mode.get(), 0) == "wal";
        if (!logged)
            log::debug("{} can have no write-ahead log: each commit waits for the disk", file);
        execute(logged ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL");
        execute("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value)");
    }
    m_select = prepare("SELECT value FROM kv WHERE key = ?");
    if (logged)
        m_checkpointer = std::make_unique<Checkpointer>(connection, address);
}

// Defined here, where Checkpointer is complete. Members go in reverse order: the transaction's
// lock, the checkpointer that owns its mutex, the statement, then the connection, which
// sqlite3_close would not close with a statement left.
Database::~Database() = default;

int Database::check(int result) const {
    if (result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE)
        return result;
    // Our statements are sound, so a plain error means that the file's tables are not ours.
    const bool damaged = result == SQLITE_NOTADB || result == SQLITE_CORRUPT || result == SQLITE_ERROR;
    throw Error(sqlite3_errmsg(m_connection.get()), damaged);
}

void Database::execute(const char* sql) {
    check(sqlite3_exec(m_connection.get(), sql, nullptr, nullptr, nullptr));
}

Database::Statement Database::prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(m_connection.get(), sql, -1, &statement, nullptr));
    return Statement(statement);
}

// Resets at the end of the rows as on failure, so a loop that runs until false leaves the
// statement ready to bind again. The reset after a failed step keeps that step's error for check
// to report.
bool Database::nextRow(sqlite3_stmt* statement) {
    const int result = sqlite3_step(statement);
    if (result != SQLITE_ROW)
        sqlite3_reset(statement);
    return check(result) == SQLITE_ROW;
}

std::optional<Store::Value> Database::read(const std::string& key) {
    bindValue(m_select.get(), 1, key);
    std::optional<Store::Value> value;
    while (nextRow(m_select.get()))
        value = valueAt(m_select.get(), 0);
    return value;
}

Store::Values Database::readAll() {
    Store::Values values;
    const Statement select = prepare("SELECT key, value FROM kv");
    while (nextRow(select.get()))
        values[textAt(select.get(), 0)] = valueAt(select.get(), 1);
    return values;
}

// Inside a begun transaction an error is passed on with the transaction still open, for whoever
// began it to roll back. The delete and the inserts share one transaction, so a failed replacement
// keeps the old rows.
void Database::write(const Store::Values& values, bool replacing) {
    const bool alone = !m_inTransaction;
    if (alone)
        begin();
    try {
        if (replacing)
            execute("DELETE FROM kv");
        const Statement insert = prepare("INSERT OR REPLACE INTO kv(key, value) VALUES(?, ?)");
        for (const auto& [key, value] : values) {
            bindValue(insert.get(), 1, key);
            bindValue(insert.get(), 2, value);
            nextRow(insert.get());
        }
    } catch (const Error&) {
        if (alone)
            rollback();
        throw;
    }
    if (alone)
        commit();
}

bool Database::moved() {
    int moved = 0;
    return sqlite3_file_control(m_connection.get(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

void Database::emptyTheLog() {
    // Ends the checkpointer's own connection first, which could keep the log from being truncated.
    // No transaction may be open here, since m_transaction would hold a mutex that goes with the
    // checkpointer.
    m_checkpointer.reset();
    if (const int result =
            sqlite3_wal_checkpoint_v2(m_connection.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        result != SQLITE_OK)
        log::debug("Cannot empty the log of a file that has moved: {}", sqlite3_errstr(result));
}

void Database::begin() {
    // Without the log there is no checkpointer to keep out.
    if (m_checkpointer)
        m_transaction = m_checkpointer->write();
    try {
        // IMMEDIATE takes the write lock now, not at the first write, so a file that stays busy
        // past the timeout fails here, before the group has read anything under the lock.
        execute("BEGIN IMMEDIATE");
    } catch (const Error&) {
        m_transaction = {};
        throw;
    }
    m_inTransaction = true;
}

void Database::commit() {
    try {
        execute("COMMIT");
    } catch (const Error&) {
        // A COMMIT that fails on a busy file leaves the transaction open, so it is ended here; a
        // caller's own rollback then does nothing.
        rollback();
        throw;
    }
    m_inTransaction = false;
    m_transaction = {};
}

void Database::rollback() {
    if (!m_inTransaction)
        return; // a failed commit has rolled back already
    sqlite3_exec(m_connection.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    m_inTransaction = false;
    m_transaction = {};
}

} // namespace engine
