#pragma once

#include "Files.h"
#include "Formula.h"

namespace baker {

/// The poses of a figure. A pose is a set of variables: how each joint is turned, and which face or hand shows.
class Poses {
public:
    explicit Poses(const fs::path& file) { read(file); }

    /// The row "*", overlaid by the poses that `name` is based on, overlaid by its own values.
    Variables resolve(const std::string& name) const;

private:
    void read(const fs::path& file);
    void addRow(const Row& row);

    std::map<std::string, Variables> m_poses;
};

/// The SVG transform of a joint set to "angle[,dx,dy[,scale[,scaleY]]]" about the pivot "x y".
std::string jointTransform(std::string_view setting, std::string_view pivot);

} // namespace baker
