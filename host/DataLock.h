#pragma once

#include "engine/platform/KeptFromCopies.h"

#include <array>
#include <optional>
#include <string>

namespace host {

/// Keeps the data folder to this process, so that a second copy of the game cannot play on the same save, unless the
/// file system keeps no locks, which is logged. The system lets go when the process ends, however it ends, so a killed
/// game leaves nothing to clear up. Let it go last, after every file in the folder has closed.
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
    /// The web view's layout runs in a copy of the process, which could otherwise keep the folder locked after us.
    std::array<std::optional<engine::KeptFromCopies>, 2> m_kept;
};

} // namespace host
