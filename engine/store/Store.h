#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Database;

/// Values by key in an SQLite file. A setter has committed when it returns, and a getter reads the file.
///
/// A file that is not a readable database is moved aside. A write that fails is logged; the getters answer with the new
/// value all the same, and it is saved by the next write or flush that works. What is still unsaved when this ends is
/// lost, so a quit flushes first.
///
/// Something that is no file in the place of the file or its log, such as a folder or a FIFO, is left alone, and
/// nothing is saved. When another program puts another file in the file's place, or takes it away, the next write or
/// flush leaves whatever is there alone too: the values from then on go to a file of their own beside it, which the
/// log names, and a quit says so.
class Store {
public:
    using Value = std::variant<std::int64_t, std::string>;
    using Values = std::map<std::string, Value>;

    enum class Keep {
        InFile,
        /// Opens nothing, for a file that this process may not touch: whatever is set is lost at the end.
        InMemory
    };

    /// Groups the writes made during its life, so that a kill leaves all of them or none. Transactions nest.
    ///
    /// The outermost holds the file's write lock, so that what is read inside cannot change before the writes land.
    /// When another program keeps the lock past a short wait, the group reads the last saved values instead, and its
    /// writes are kept and land together once the lock is free, as after any write that failed.
    class Transaction {
    public:
        explicit Transaction(Store& store);
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        ~Transaction();

    private:
        Store& m_store;
    };

    explicit Store(std::string file, Keep keep = Keep::InFile);
    ~Store();

    /// A value that is missing, or is no `int`, reads as the fallback.
    int getInt(const std::string& key, int fallback = 0);
    bool getBool(const std::string& key, bool fallback = false) { return getInt(key, fallback ? 1 : 0) != 0; }
    std::string getString(const std::string& key, const std::string& fallback = {});

    void setInt(const std::string& key, int value) { set(key, std::int64_t{value}); }
    void setBool(const std::string& key, bool value) { setInt(key, value ? 1 : 0); }
    void setString(const std::string& key, const std::string& value) { set(key, value); }

    /// Throws `std::runtime_error` when the file can no longer be read.
    Values all();
    /// Replaces every value in one transaction. When that cannot be written, nothing changes and the answer is false.
    bool replaceAll(const Values& values);

    /// Tries again to save what a failed write left over.
    void flush();
    /// Keeps trying for this long, as a quit does. When something is still unsaved at the end, says in the log what
    /// is lost, and answers false.
    bool flushWithin(std::chrono::milliseconds patience) { return flushWithin({this}, patience); }
    /// The same for several files at once, within the one patience: each that still holds something unsaved at the end
    /// says in the log what it loses.
    static bool flushWithin(const std::vector<Store*>& stores, std::chrono::milliseconds patience);

private:
    /// Throws when the file cannot be opened for writing.
    void open();
    std::optional<Value> get(const std::string& key);
    void set(const std::string& key, Value value);
    bool write(const Values& values, bool replacing);
    void failed(const std::exception& error);
    /// Whether something is unsaved that waiting may yet save.
    bool waiting() const { return !m_unsaved.empty() && m_savable; }
    /// Says in the log what is unsaved, and where this was saved if not in its file, and answers whether neither.
    bool sayWhatIsLost() const;
    /// When another file has taken this one's place, or none has, goes on in a file of its own beside it, with every
    /// value that was saved and unsaved.
    void leaveIfReplaced();
    /// Ends the outermost transaction.
    void finish();

    /// Where the values were meant to go, and where they go.
    const std::string m_path;
    std::string m_file;
    /// Null while the file cannot be opened for writing; `m_snapshot` then holds what could be read of it.
    std::unique_ptr<Database> m_database;
    Values m_snapshot;
    Values m_unsaved;
    int m_openTransactions = 0;
    /// Whether the outermost transaction holds the file's write lock.
    bool m_locked = false;
    bool m_failing = false;
    /// False where waiting cannot help: nothing is opened.
    bool m_savable = true;
};

/// The running device's saved values.
Store& store();

} // namespace engine
