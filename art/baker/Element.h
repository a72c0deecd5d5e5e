#pragma once

#include "Files.h"

#include <optional>

namespace baker {

/// A node of an SVG document. A run of text is a node without a name.
struct Element {
    std::string name{};
    std::vector<std::pair<std::string, std::string>> attributes{};
    std::vector<Element> children{};
    std::string text{};
    std::string where{};

    const std::string* find(std::string_view attribute) const;
    const std::string& require(std::string_view attribute) const;
    /// Removes the attribute and returns what it held.
    std::optional<std::string> take(std::string_view attribute);
    void set(const std::string& attribute, std::string value);
};

Element parseXml(const fs::path& file);
std::string toXml(const Element& root);

/// Appends `suffix` to the ids below `root` that have none yet, and to the references to them,
/// so that a drawing can be placed twice in one picture with different colours.
void makeIdsPrivate(Element& root, int suffix);

} // namespace baker
