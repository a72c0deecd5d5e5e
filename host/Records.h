#pragma once

#include "engine/store/Store.h"

namespace host {

/// The best score of each leaderboard and the unlocked achievements. They have a file of their own, so that loading a
/// backup takes none of them away.
class Records {
public:
    explicit Records(std::string file, engine::Store::Keep keep = engine::Store::Keep::InFile)
        : m_store(std::move(file), keep) {}

    /// Keeps the score if it is the board's best.
    void submit(int board, int score);
    std::optional<int> best(int board);

    void unlock(int achievement);
    bool unlocked(int achievement);

    /// Whose unsaved changes a quit must try to save, as it does the game's.
    engine::Store& file() { return m_store; }

private:
    engine::Store m_store;
};

} // namespace host
