/*
 * Reads the palette, the caption tables and the font table at construction, so a malformed or
 * repeated entry fails there, and reads drawings and poses on request through file caches.
 * Captions and fonts share one table shape, with one reader and one lookup for both. The order of
 * Languages decides which column a lookup takes.
 */
#include "Library.h"

#include "Recipe.h"

#include <fmt/format.h>

#include <algorithm>

namespace baker {
namespace {

void readTranslations(const fs::path& file, auto& table) {
    for (const Row& row : readTable(file)) {
        if (row.words.size() != 1 + Languages.size())
            throw LocatedError(row.where + ": expected a key, then English, Korean and Japanese");
        // One table takes the rows of all the caption files, so a key that two files define fails
        // as well.
        if (!table.try_emplace(row.words[0], row.words.begin() + 1, row.words.end()).second)
            throw LocatedError(fmt::format("{}: '{}' is defined twice", row.where, row.words[0]));
    }
}

const std::string& translate(const auto& table, std::string_view what, const std::string& key,
                             std::string_view language) {
    const auto row = table.find(key);
    if (row == table.end())
        throw SourceError(fmt::format("unknown {} '{}'", what, key));
    // A code's place in Languages is its column: "ko" gives index 1, the second text after the
    // key. An unlisted code gives 3, one past the last text, and `at` throws.
    return row->second.at(std::ranges::find(Languages, language, &Language::code) - Languages.begin());
}

} // namespace

Library::Library(fs::path root) : m_root(std::move(root)) {
    for (const Row& row : readTable(m_root / "palette.txt")) {
        for (const std::string& word : row.words)
            if (!m_palette.variables.insert(blame(row.where, [&] { return splitAssignment(word); })).second)
                throw LocatedError(fmt::format("{}: '{}' is defined twice", row.where, word));
    }
    for (const fs::path& file : findFiles(m_root, ".captions"))
        readTranslations(file, m_captions);
    readTranslations(m_root / "fonts.txt", m_fonts);
}

const std::string& Library::caption(const std::string& key, std::string_view language) const {
    return translate(m_captions, "caption", key, language);
}

const std::string& Library::fontFile(const std::string& face, std::string_view language) const {
    return translate(m_fonts, "font", face, language);
}

const Element& Library::drawing(const fs::path& file) {
    return m_drawings.get(file, parseXml);
}

const Poses& Library::poses(const fs::path& file) {
    return m_poses.get(file, [](const fs::path& path) { return Poses(path); });
}

fs::path Library::locate(const std::string& name, const fs::path& from) const {
    const fs::path beside = from.parent_path() / name;
    // With nothing beside `from`, the path below the root is returned without a check that it
    // exists.
    return (fs::exists(beside) ? beside : m_root / name).lexically_normal();
}

} // namespace baker
