/*
 * Reads and writes files and cuts text into table rows, words and assignments. Unreadable or
 * malformed input raises SourceError, to which blame can add a place; a failed write is a plain
 * runtime_error and passes through blame unchanged.
 */
#include "Files.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

namespace baker {
namespace {

bool isBlank(char c) {
    // The carriage return counts, so tables with Windows line ends read the same.
    return c == ' ' || c == '\t' || c == '\r';
}

void appendWords(std::string_view line, std::vector<std::string>& words) {
    bool quoted = false;
    bool inWord = false;
    for (const char c : line) {
        if (isBlank(c) && !quoted) {
            inWord = false;
            continue;
        }
        if (!std::exchange(inWord, true))
            words.emplace_back();
        // Quotes can open inside a word: text="two words" gives text=two words, and an empty pair
        // gives an empty word.
        if (c == '"')
            quoted = !quoted;
        else
            words.back() += c;
    }
    if (quoted)
        throw SourceError("a quote is not closed");
}

} // namespace

std::string readFile(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        throw SourceError("cannot read " + file.string());
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return std::move(bytes).str();
}

void writeFile(const fs::path& file, std::string_view bytes) {
    // Made absolute first, since a bare file name has no parent path to create.
    fs::create_directories(fs::absolute(file).parent_path());
    std::ofstream stream(file, std::ios::binary);
    if (!(stream << bytes << std::flush))
        throw std::runtime_error("cannot write " + file.string());
}

std::vector<Row> readTable(const fs::path& file) {
    std::vector<Row> rows;
    std::istringstream lines(readFile(file));
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const auto first = std::ranges::find_if_not(line, isBlank);
        if (first == line.end() || *first == '#')
            continue;
        // An indented line at the top has no row to continue, so it starts one.
        if (first == line.begin() || rows.empty())
            rows.push_back({fmt::format("{}:{}", file.string(), number), {}});
        blame(rows.back().where, [&] { appendWords(line, rows.back().words); });
    }
    return rows;
}

std::vector<fs::path> findFiles(const fs::path& folder, std::string_view extension) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && (extension.empty() || entry.path().extension() == extension))
            files.push_back(entry.path());
    // The order of a directory walk is unspecified; sorting makes the result repeatable.
    std::ranges::sort(files);
    return files;
}

std::vector<std::string> split(std::string_view text, std::string_view separators) {
    std::vector<std::string> pieces;
    for (auto start = text.find_first_not_of(separators); start != text.npos;) {
        // At the last piece `end` is npos: substr stops at the end of the text, and the next
        // search ends the loop.
        const auto end = text.find_first_of(separators, start);
        pieces.emplace_back(text.substr(start, end - start));
        start = text.find_first_not_of(separators, end);
    }
    return pieces;
}

std::pair<std::string, std::string> splitAssignment(const std::string& word) {
    // The first sign splits, so the value may hold more: a=b=c gives a and b=c.
    const auto equals = word.find('=');
    if (equals == word.npos)
        throw SourceError(fmt::format("expected name=value, found '{}'", word));
    return {word.substr(0, equals), word.substr(equals + 1)};
}

} // namespace baker
