#pragma once

#include <string>

namespace host {

/// Keeps the data folder to this process, so that a second copy of the game cannot play on the same save. The system
/// lets go when the process ends, however it ends, so a killed game leaves nothing to clear up.
class DataLock {
public:
    /// Throws `std::runtime_error`, with one line for the player, when another process holds the folder. Creates the
    /// folder if need be, but opens nothing else in it.
    explicit DataLock(const std::string& folder);
    DataLock(const DataLock&) = delete;
    DataLock& operator=(const DataLock&) = delete;
    ~DataLock();

private:
    int m_file = -1;
};

} // namespace host
