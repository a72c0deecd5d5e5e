#pragma once

#include "Files.h"

namespace baker {

struct SheetStyle {
    int width = 1900;
    double zoom = 1;
    std::string background = "#5b6078";
};

/// Lays the baked pictures out in rows on one PNG, each above its name.
void writeContactSheet(const fs::path& file, const fs::path& assets, const std::vector<std::string>& pictures,
                       const SheetStyle& style);

} // namespace baker
