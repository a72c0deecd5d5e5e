/*
 * Gathers pose rows into one map and flattens a pose with its bases on request. Reading lets a
 * later value replace an earlier one, while resolving keeps the first value it meets, so it has to
 * go from the pose itself through its bases to the row "*".
 */
#include "Poses.h"

#include <fmt/format.h>

#include <set>

namespace baker {

void Poses::read(const fs::path& file) {
    for (const Row& row : readTable(file)) {
        blame(row.where, [&] {
            // The used table is read at this point, so rows below this one override its values and
            // rows above are overridden.
            if (row.words.size() == 2 && row.words[0] == "use")
                read(file.parent_path() / row.words[1]);
            else
                addRow(row);
        });
    }
}

void Poses::addRow(const Row& row) {
    for (const std::string& name : split(row.words[0], ",")) {
        Variables& pose = m_poses[name];
        for (std::size_t i = 1; i < row.words.size(); ++i) {
            auto [key, value] = splitAssignment(row.words[i]);
            pose[key] = std::move(value);
        }
    }
}

Variables Poses::resolve(const std::string& name) const {
    Variables resolved;
    std::set<std::string> seen;
    for (const std::string* next = &name; next;) {
        const auto pose = m_poses.find(*next);
        if (pose == m_poses.end())
            throw SourceError(fmt::format("unknown pose '{}'", *next));
        // Two poses based on each other would otherwise keep this loop going for ever.
        if (!seen.insert(*next).second)
            throw SourceError(fmt::format("the pose '{}' is based on itself", *next));
        resolved.insert(pose->second.begin(), pose->second.end());
        const auto base = pose->second.find("from");
        next = base == pose->second.end() ? nullptr : &base->second;
    }
    if (const auto defaults = m_poses.find("*"); defaults != m_poses.end())
        resolved.insert(defaults->second.begin(), defaults->second.end());
    return resolved;
}

std::string jointTransform(std::string_view setting, std::string_view pivot) {
    const auto centre = toNumbers(pivot);
    const auto values = toNumbers(setting);
    if (centre.size() != 2)
        throw SourceError("a pivot is two numbers");
    const auto value = [&](std::size_t i, double otherwise) { return i < values.size() ? values[i] : otherwise; };
    // SVG applies the list from right to left: pivot to the origin, scale, turn, then back with
    // the offset. "30,5" about "10 20" gives translate(15 20) rotate(30) scale(1 1) translate(-10
    // -20).
    return fmt::format("translate({} {}) rotate({}) scale({} {}) translate({} {})", centre[0] + value(1, 0),
                       centre[1] + value(2, 0), value(0, 0), value(3, 1), value(4, value(3, 1)), -centre[0],
                       -centre[1]);
}

} // namespace baker
