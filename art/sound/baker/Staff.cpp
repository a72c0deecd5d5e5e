/*
 * Turns the words of a tune into notes with times in seconds. A staff remembers its position, note
 * length and velocity from word to word, so each word is read in the light of those before it.
 * Phrases are read in place through the same methods, with their transposition added to that of
 * the phrase around them.
 */
#include "Staff.h"

#include <cmath>

namespace sound {
namespace {

constexpr int OCTAVE = 12;
constexpr int MIDDLE_C = 60;
constexpr int ACCENT = 18;
constexpr int DEEPEST_PHRASE = 8;
constexpr double STACCATO = 0.55;
constexpr double LEGATO = 0.97;

const std::map<std::string, int> DYNAMICS{{"pp", 42}, {"p", 56}, {"mp", 68}, {"mf", 80}, {"f", 94}, {"ff", 108}};

const std::map<std::string, int> DRUMS{{"kick", 36},       {"snare", 38},   {"lowtom", 41},  {"hat", 42},
                                       {"midtom", 45},     {"hightom", 48}, {"crash", 57},   {"ride", 51},
                                       {"tambourine", 54}, {"shaker", 70},  {"triangle", 81}};

const std::map<std::string, int> SEMITONES{{"c", 0},  {"c#", 1}, {"db", 1},  {"d", 2},   {"d#", 3}, {"eb", 3},
                                           {"e", 4},  {"f", 5},  {"f#", 6},  {"gb", 6},  {"g", 7},  {"g#", 8},
                                           {"ab", 8}, {"a", 9},  {"a#", 10}, {"bb", 10}, {"b", 11}};

int keyOf(const std::string& name) {
    // A name without an octave digit is a drum. Otherwise c4 gives (4 + 1) * 12 + 0 = 60, which is
    // MIDDLE_C.
    if (name.empty() || name.back() < '0' || name.back() > '8')
        return lookUp(DRUMS, name, "note");
    const int octave = name.back() - '0';
    return (octave + 1) * OCTAVE + lookUp(SEMITONES, name.substr(0, name.size() - 1), "note");
}

/// Cuts `word` at `mark` and returns what followed it, or nothing when there is no such mark.
std::string cutAt(std::string& word, char mark) {
    // "c4:8" leaves "c4" in the word and returns "8". Since "c4:" throws, an empty result can only
    // mean that the mark was absent.
    const auto position = word.find(mark);
    if (position == std::string::npos)
        return {};
    if (position + 1 == word.size())
        throw std::runtime_error("'" + word + "' is unfinished");
    std::string rest = word.substr(position + 1);
    word.resize(position);
    return rest;
}

} // namespace

void Staff::read(const Words& words, const Score& score, int transposition, int depth) {
    if (depth > DEEPEST_PHRASE)
        throw std::runtime_error("a phrase contains itself");
    for (std::string word : words) {
        // The count is cut off first, so "$riff@d4*2" plays the transposed phrase twice.
        const std::string times = cutAt(word, '*');
        for (double left = times.empty() ? 1 : number(times, 1, 64); left >= 1; --left)
            readWord(word, score, transposition, depth);
    }
}

void Staff::readWord(const std::string& word, const Score& score, int transposition, int depth) {
    if (word == "|") {
        // Fractional lengths add up with tiny errors. The remainder is the distance to the nearest
        // bar line on either side, so a hair too little passes as well as a hair too much.
        if (std::abs(std::remainder(m_Step, Score::STEPS_PER_BAR)) > 1e-6)
            throw std::runtime_error("the notes before a bar line do not fill the bar");
    } else if (DYNAMICS.contains(word)) {
        // No clash with notes: "f" is a dynamic, while the note needs its octave, as in "f4".
        m_Velocity = DYNAMICS.at(word);
    } else if (word.starts_with('$')) {
        std::string name = word.substr(1);
        const std::string root = cutAt(name, '@');
        // The root says where middle C moves to: "@d4" is 62 - 60, two semitones up.
        const int shift = root.empty() ? 0 : keyOf(root) - MIDDLE_C;
        read(lookUp(score.phrases, name, "phrase"), score, transposition + shift, depth + 1);
    } else {
        readChord(word, score, transposition);
    }
}

void Staff::readChord(std::string word, const Score& score, int transposition) {
    // The length goes first, because its decimal point would otherwise be taken for a staccato
    // dot. It stays in force for the words that follow.
    if (const std::string length = cutAt(word, ':'); !length.empty())
        m_Length = number(length, 0.1, 512);
    const int velocity = m_Velocity + (std::erase(word, '!') ? ACCENT : 0);
    const double held = m_Length * (std::erase(word, '.') ? STACCATO : LEGATO);
    if (word != "r") {
        for (const std::string& name : split(word, '+'))
            m_Notes.push_back(
                {m_Step * score.secondsPerStep, held * score.secondsPerStep, keyOf(name) + transposition, velocity});
    }
    // The position moves on by the full length, however briefly the note is held: a staccato note
    // of 4 steps sounds for 2.2, and the next starts at 4. Rests only do this.
    m_Step += m_Length;
}

} // namespace sound
