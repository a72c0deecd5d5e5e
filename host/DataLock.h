#pragma once

#include <string>
#include <vector>

namespace host {

/// Keeps the data folder to this process, so that a second copy of the game cannot play on the same save, unless the
/// file system keeps no locks, which is logged. A file in the folder that is a symbolic link keeps the folder that it
/// leads to as well, where another copy may play on that file as its own. The system lets go when the process ends,
/// however it ends, so a killed game leaves nothing to clear up, and no program that the game starts keeps it. Let it
/// go last, after every file in the folder has closed.
class DataLock {
public:
    /// Throws `std::runtime_error`, with one line for the player, when another process holds the folder, or a folder
    /// cannot be opened to lock it, or the lock file is no file. Creates the folder if need be, and the lock file when
    /// it can, but opens nothing else in it.
    explicit DataLock(const std::string& folder);
    DataLock(const DataLock&) = delete;
    DataLock& operator=(const DataLock&) = delete;
    ~DataLock();

    /// False when the folder could not be made, which is logged. Another copy may make it later and lock it, so this
    /// one must open nothing there.
    bool holdsTheFolder() const { return m_folder >= 0; }

private:
    void lockWhereLinksLead(const std::string& folder);
    void release();

    int m_folder = -1;
    int m_file = -1;
    /// Those that links in the folder lead to.
    std::vector<int> m_otherFolders;
};

} // namespace host
