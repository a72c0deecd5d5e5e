/*
 * Works on the `kv` table through an SQLite connection of its own, which closes with the object.
 * `execute` turns a failed statement into an exception. `hold` and `keepReading` leave a
 * transaction open, and as SQLite does not nest BEGIN, `release` must come before the next of
 * them.
 */
#include "tests/support/SaveFile.h"

#include <fmt/core.h>
#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>

namespace testing_support {

namespace {

using Values = std::map<std::string, std::string>;

sqlite3* connect(const std::string& file) {
    sqlite3* connection = nullptr;
    // Without the create flag a missing file is not made; the failure shows at the first
    // statement.
    sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr);
    return connection;
}

/// Runs a statement and answers with its rows, by their first column.
Values execute(sqlite3* connection, const std::string& sql) {
    const auto collect = [](void* rows, int /*columns*/, char** row, char** /*names*/) {
        static_cast<Values*>(rows)->emplace(row[0], row[1]);
        return 0;
    };
    Values rows;
    if (sqlite3_exec(connection, sql.c_str(), collect, &rows, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(connection));
    return rows;
}

} // namespace

SaveFile::SaveFile(const std::string& dataFolder, const std::string& name)
    : m_connection(connect(dataFolder + "/" + name), sqlite3_close) {}

Values SaveFile::values() const {
    return execute(m_connection.get(), "SELECT key, value FROM kv");
}

void SaveFile::refuse(const std::string& key) {
    // A trigger covers one kind of write, so it takes two. They are stored in the file itself and
    // so bind the other connections as well.
    for (const char* write : {"INSERT", "UPDATE"})
        execute(m_connection.get(),
                fmt::format("CREATE TRIGGER \"refuse {0} {1}\" BEFORE {0} ON kv WHEN NEW.key = '{1}' "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                            write, key));
}

void SaveFile::damage() {
    constexpr int PageBytes = 4096;
    // Empties the log first, or good copies of the pages could still be read from there.
    execute(m_connection.get(), "PRAGMA wal_checkpoint(TRUNCATE)");
    const char* file = sqlite3_db_filename(m_connection.get(), "main");
    const auto size = std::filesystem::file_size(file);
    // What is cut off comes back as zeros: a file of 20480 bytes keeps 4096 and gets 16384 zero
    // bytes.
    std::filesystem::resize_file(file, PageBytes);
    std::filesystem::resize_file(file, size);
}

void SaveFile::hold() {
    execute(m_connection.get(), "BEGIN IMMEDIATE");
}

void SaveFile::keepReading() {
    // BEGIN alone takes no lock; it is the SELECT that starts the read.
    execute(m_connection.get(), "PRAGMA wal_checkpoint(TRUNCATE); BEGIN; SELECT key, value FROM kv");
}

void SaveFile::release() {
    execute(m_connection.get(), "ROLLBACK");
}

bool SaveFile::tryToSet(const std::string& key, int value) {
    try {
        // This connection sets no busy timeout, so a lock held elsewhere fails the statement at
        // once.
        execute(m_connection.get(), fmt::format("INSERT OR REPLACE INTO kv(key, value) VALUES('{}', {})", key, value));
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

} // namespace testing_support
