#pragma once

namespace testing_support {

/// Follows the rows that this thread writes to the save files that it opens from now on, and can stop the process in
/// the middle of them, before they are committed. One at a time.
class SaveWrites {
public:
    SaveWrites();
    SaveWrites(const SaveWrites&) = delete;
    SaveWrites& operator=(const SaveWrites&) = delete;
    ~SaveWrites();

    /// Counts from here on. With a stop, the process prints "writing" as the row with that number is written, or as a
    /// commit begins after one fewer, and then waits to be killed.
    void count(int stopAtRow = 0);
    /// The rows written since `count`.
    int rows() const;
};

} // namespace testing_support
