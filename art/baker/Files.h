#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace baker {

namespace fs = std::filesystem;

/// A mistake in the art sources.
struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// A mistake whose message already starts with its file and line.
struct LocatedError : SourceError {
    using SourceError::SourceError;
};

/// Runs `work`, and blames `where` for any mistake that has no place of its own yet.
template <class Work>
auto blame(const std::string& where, Work&& work) {
    try {
        return work();
    } catch (const LocatedError&) {
        throw;
    } catch (const SourceError& error) {
        throw LocatedError(where + ": " + error.what());
    }
}

/// One line of a table file, split at white space; double quotes hold a word together.
struct Row {
    std::string where;
    std::vector<std::string> words;
};

std::string readFile(const fs::path& file);
void writeFile(const fs::path& file, std::string_view bytes);

/// Skips blank lines and those that start with '#'. An indented line continues the row above it.
std::vector<Row> readTable(const fs::path& file);

/// Every file below `folder` (with that extension, if one is given), sorted.
std::vector<fs::path> findFiles(const fs::path& folder, std::string_view extension = {});

/// The non-empty pieces of `text` between any of the separators.
std::vector<std::string> split(std::string_view text, std::string_view separators);

/// Splits "name=value".
std::pair<std::string, std::string> splitAssignment(const std::string& word);

/// Loads each file once, for all threads.
template <class Content>
class FileCache {
public:
    template <class Load>
    const Content& get(const fs::path& file, Load load) {
        const std::scoped_lock lock(m_mutex);
        auto& entry = m_entries[file.native()];
        if (!entry)
            entry = std::make_unique<Content>(load(file));
        return *entry;
    }

private:
    std::mutex m_mutex;
    std::map<std::string, std::unique_ptr<Content>> m_entries;
};

} // namespace baker
