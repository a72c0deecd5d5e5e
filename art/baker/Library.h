#pragma once

#include "Element.h"
#include "Poses.h"

namespace baker {

/// The art folder: its palette, caption tables and faces, and each drawing and pose table once it is asked for.
/// Safe to use from several threads.
class Library {
public:
    explicit Library(fs::path root);

    const fs::path& root() const { return m_root; }
    const Scope& palette() const { return m_palette; }
    const std::string& caption(const std::string& key, std::string_view language) const;
    const std::string& fontFile(const std::string& face, std::string_view language) const;
    const Element& drawing(const fs::path& file);
    const Poses& poses(const fs::path& file);

    /// Looks for `name` beside the file `from`, then from the top of the art folder.
    fs::path locate(const std::string& name, const fs::path& from) const;

private:
    /// A key, then one value for each language.
    using Translations = std::map<std::string, std::vector<std::string>>;

    fs::path m_root;
    Scope m_palette;
    Translations m_captions;
    Translations m_fonts;
    FileCache<Element> m_drawings;
    FileCache<Poses> m_poses;
};

} // namespace baker
