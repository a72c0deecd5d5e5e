#pragma once

#include <string>

namespace host {

/// Keeps the data folder to this process, so that a second copy of the game cannot play on the same save, unless the
/// file system keeps no locks, which is logged. The system lets go when the process ends, however it ends, so a killed
/// game leaves nothing to clear up, and no program that the game starts keeps it. Let it go last, after every file in
/// the folder has closed.
class DataLock {
public:
    /// Throws `std::runtime_error`, with one line for the player, when another process holds the folder or the folder
    /// cannot be opened to lock it. Creates the folder if need be, and the lock file when it can, but opens nothing
    /// else in it.
    explicit DataLock(const std::string& folder);
    DataLock(const DataLock&) = delete;
    DataLock& operator=(const DataLock&) = delete;
    ~DataLock();

private:
    int m_folder = -1;
    int m_file = -1;
};

} // namespace host
