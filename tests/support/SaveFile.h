#pragma once

#include <map>
#include <memory>
#include <string>

struct sqlite3;

namespace testing_support {

/// A second connection to the save file, or to another file of saved values in the data folder. It sees only what has
/// been committed, and can make a write fail.
///
/// To show that writes commit together, refuse the last of them and expect `values()` to stay as it was.
class SaveFile {
public:
    explicit SaveFile(const std::string& dataFolder, const std::string& name = "save.db");

    /// Every committed value, as text.
    std::map<std::string, std::string> values() const;
    /// From now on any commit that writes this key fails.
    void refuse(const std::string& key);
    /// Wipes all but the file's first page, behind the back of whoever has it open.
    void damage();

    /// Takes the file's write lock and keeps it, as the sqlite3 shell does inside a transaction of its own.
    void hold();
    /// Copies the log into the file, then starts a read and keeps it, as the sqlite3 shell does inside a transaction of
    /// its own: no checkpoint can copy what is committed after it.
    void keepReading();
    /// Ends what `hold` or `keepReading` began.
    void release();
    /// Stores a value at once, without waiting for a lock; false when another connection holds it.
    bool tryToSet(const std::string& key, int value);

private:
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> m_connection;
};

} // namespace testing_support
