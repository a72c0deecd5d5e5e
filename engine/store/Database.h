#pragma once

#include "engine/store/Store.h"

#include <mutex>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Checkpointer;

/// One connection to the table of saved values. Whatever fails throws `Database::Error`.
class Database {
public:
    struct Error : std::runtime_error {
        Error(const std::string& what, bool damaged) : std::runtime_error(what), damaged(damaged) {}

        /// The file itself is no readable database; otherwise trying again later may work.
        bool damaged;
    };

    enum class Access {
        ReadWrite,
        /// These two work in a full or read-only folder. The first needs the write-ahead log, the second ignores it.
        ReadOnly,
        MainFileOnly
    };

    Database(const std::string& file, Access access);
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    std::optional<Store::Value> read(const std::string& key);
    Store::Values readAll();
    /// All of the values or none. Only on a file opened for writing; after `begin`, part of that transaction.
    void write(const Store::Values& values, bool replacing);

    /// Whether another file has taken this one's place since it was opened, or none has: then this writes into a file
    /// that nobody else will read, and shares the names of its log with whatever is there now.
    bool moved();
    /// Copies the whole log into the file and empties it, for a file that has moved: SQLite leaves such a file's log as
    /// it is when it closes, and whatever file is in its place now would take that log for its own when it next opens.
    void emptyTheLog();

    /// Takes the file's write lock, so that what is read until `commit` or `rollback` cannot change meanwhile.
    void begin();
    void commit();
    void rollback();

private:
    struct Closer {
        void operator()(sqlite3* connection) const;
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, Closer>;

    int check(int result) const;
    void execute(const char* sql);
    Statement prepare(const char* sql);
    /// Whether the statement gave a row. One that did not is ready to run again.
    bool nextRow(sqlite3_stmt* statement);

    std::unique_ptr<sqlite3, Closer> m_connection;
    Statement m_select;
    /// Only while writable.
    std::unique_ptr<Checkpointer> m_checkpointer;
    /// From `begin` to its end; the lock only where a checkpointer shares the file.
    bool m_inTransaction = false;
    std::unique_lock<std::mutex> m_transaction;
};

} // namespace engine
