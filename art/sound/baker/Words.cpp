/*
 * Cuts text into pieces and words and reads numbers strictly, keeping nothing between calls.
 */
#include "Words.h"

#include <charconv>
#include <sstream>

namespace sound {

Words split(const std::string& text, char separator) {
    // Starts with one empty piece, so "a,,b" gives three pieces and an empty text gives one.
    Words pieces(1);
    for (const char letter : text) {
        if (letter == separator)
            pieces.emplace_back();
        else
            pieces.back() += letter;
    }
    return pieces;
}

Words wordsOf(const std::string& line) {
    Words words;
    std::istringstream stream(line);
    // Only a '#' at the start of a word opens a comment: "C#4" stays whole.
    for (std::string word; stream >> word && word.front() != '#';)
        words.push_back(word);
    return words;
}

double number(const std::string& word, double low, double high) {
    double value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    // Checking `stop` refuses "4x", and a NaN fails both comparisons.
    if (error == std::errc{} && stop == end && value >= low && value <= high)
        return value;
    std::ostringstream message;
    message << "'" << word << "' is not a number from " << low << " to " << high;
    throw std::runtime_error(message.str());
}

} // namespace sound
