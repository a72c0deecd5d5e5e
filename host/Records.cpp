/*
 * Stores scores and achievements under a fixed word plus their number, so rewording a key or
 * renumbering loses what was saved.
 */
#include "host/Records.h"

namespace host {
namespace {

constexpr int NoScore = -1;

std::string boardKey(int board) {
    return "Leaderboard" + std::to_string(board);
}

std::string achievementKey(int achievement) {
    return "Achievement" + std::to_string(achievement);
}

} // namespace

void Records::submit(int board, int score) {
    // An empty board counts as -1, so a first score of 0 is stored; an equal score writes nothing.
    if (score > best(board).value_or(NoScore))
        m_store.setInt(boardKey(board), score);
}

std::optional<int> Records::best(int board) {
    const int score = m_store.getInt(boardKey(board), NoScore);
    return score == NoScore ? std::nullopt : std::optional(score);
}

void Records::unlock(int achievement) {
    m_store.setBool(achievementKey(achievement), true);
}

bool Records::unlocked(int achievement) {
    return m_store.getBool(achievementKey(achievement));
}

} // namespace host
