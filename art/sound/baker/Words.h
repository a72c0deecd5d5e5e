#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace sound {

using Words = std::vector<std::string>;

/// The pieces of `text` between separators, empty ones included.
Words split(const std::string& text, char separator);

/// The words of a line, up to one that opens a comment.
Words wordsOf(const std::string& line);

/// Throws unless all of `word` is a number from `low` to `high`.
double number(const std::string& word, double low, double high);

/// Throws, calling `word` an unknown `what`, unless the table has it.
template <typename Table>
auto& lookUp(Table& table, const std::string& word, const std::string& what) {
    const auto found = table.find(word);
    if (found == table.end())
        throw std::runtime_error("unknown " + what + " '" + word + "'");
    return found->second;
}

} // namespace sound
