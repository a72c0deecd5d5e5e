#pragma once

#include <cstddef>

namespace engine {

/// Keeps a descriptor, while this lives, from the copies of the process that `fork` makes and that run no other
/// program: close-on-exec does nothing for them, and one that outlives us would keep what the descriptor holds, such
/// as a lock. Such a copy calls `closeWhatCopiesMayNotKeep` first thing.
class KeptFromCopies {
public:
    /// Throws `std::length_error` when too many are kept already.
    explicit KeptFromCopies(int descriptor);
    KeptFromCopies(const KeptFromCopies&) = delete;
    KeptFromCopies& operator=(const KeptFromCopies&) = delete;
    /// Before the descriptor closes: its number may be given to another file.
    ~KeptFromCopies();

private:
    std::size_t m_slot = 0;
};

/// Closes every kept descriptor, whatever its number. Safe in a copy that `fork` made of a process with threads.
void closeWhatCopiesMayNotKeep();

} // namespace engine
