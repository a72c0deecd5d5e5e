#pragma once

#include "Files.h"
#include "Owned.h"

#include <hb.h>

namespace baker {

struct Point {
    double x = 0;
    double y = 0;
};

/// One SVG path command with its points.
struct PathStep {
    char command;
    std::vector<Point> points;
};

/// A line of text as outlines, in ems; y points down from the middle of the capitals.
struct TextLine {
    std::vector<PathStep> steps;
    double advance = 0;
};

/// A font file. There is no fallback to other fonts, so a picture does not depend on what else is installed.
class Typeface {
public:
    static const Typeface& open(const fs::path& file);

    /// Fails if the font lacks one of the characters. `tracking` is extra room between letters, in ems.
    TextLine shape(std::string_view text, double tracking = 0) const;

private:
    explicit Typeface(const fs::path& file);

    std::string m_name;
    Owned<hb_font_t> m_font;
    double m_unitsPerEm = 0;
    double m_capitalHeight = 0;
};

} // namespace baker
