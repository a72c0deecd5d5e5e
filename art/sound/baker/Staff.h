#pragma once

#include "Piece.h"
#include "Words.h"

#include <map>

namespace sound {

/// What the staves of a score have in common. Time is counted in steps, four to the beat.
struct Score {
    static constexpr double STEPS_PER_BAR = 16;

    double secondsPerStep = 0.125;
    std::map<std::string, Words> phrases;
};

/// Turns the notation of one part into notes, carrying its position, note length and dynamic from line to line.
class Staff {
public:
    void moveToBar(double bar) { m_Step = (bar - 1) * Score::STEPS_PER_BAR; }
    void read(const Words& words, const Score& score) { read(words, score, 0, 0); }
    const std::vector<Note>& notes() const { return m_Notes; }

private:
    void read(const Words& words, const Score& score, int transposition, int depth);
    void readWord(const std::string& word, const Score& score, int transposition, int depth);
    void readChord(std::string word, const Score& score, int transposition);

    std::vector<Note> m_Notes;
    double m_Step = 0;
    double m_Length = 4;
    int m_Velocity = 80;
};

} // namespace sound
