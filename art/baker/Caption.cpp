/*
 * Replaces each caption element with a path of its letters' outlines, so the SVG that is rendered
 * needs no fonts. setCaptions() walks the tree; setCaption() has the text laid out in ems by
 * setBlock(), chooses a scale that fits the box, and writes the points through pathData(). The
 * layout is centred on zero vertically and aligned on zero horizontally, so placing it takes one
 * origin and one scale.
 */
#include "Caption.h"

#include "Formula.h"
#include "Typeface.h"

#include <fmt/format.h>

#include <algorithm>

namespace baker {
namespace {

// How far a caption may give way to fit its box: letters squeezed to 85% of their width, and a
// size reduced to 70% of the one asked for.
constexpr double NarrowestWidth = 0.85;
constexpr double SmallestSize = 0.7;

/// Lines of text set one below the other, in ems, about the point where they are aligned.
struct Block {
    std::vector<PathStep> steps;
    double width = 0;
    double height = 0;
};

// Takes the attribute off the element, so that it does not end up on the finished path.
double takeNumber(Element& element, std::string_view attribute, double otherwise) {
    const auto value = element.take(attribute);
    return value ? toNumber(*value) : otherwise;
}

/// How far along its box a caption is aligned.
double takeAlignment(Element& caption) {
    static const std::map<std::string, double> alignments = {{"left", 0}, {"centre", 0.5}, {"right", 1}};
    const auto found = alignments.find(caption.take("align").value_or("centre"));
    if (found == alignments.end())
        throw SourceError("align is left, centre or right");
    return found->second;
}

Block setBlock(const Typeface& face, const std::string& text, double alignment, double leading, double tracking) {
    const auto lines = split(text, "|");
    // The distance between the first and last line. Two lines at a leading of 1.2 stand at -0.6
    // and 0.6, and the block is 2.2 ems high.
    const double span = leading * (static_cast<double>(lines.size()) - 1);
    Block block{.steps = {}, .height = span + 1};
    for (double y = -span / 2; const std::string& words : lines) {
        TextLine line = face.shape(words, tracking);
        block.width = std::max(block.width, line.advance);
        for (PathStep& step : line.steps) {
            // Each line is shifted by its own width, so lines of different lengths still share the
            // alignment point.
            for (Point& point : step.points)
                point = {point.x - line.advance * alignment, point.y + y};
            block.steps.push_back(std::move(step));
        }
        y += leading;
    }
    return block;
}

std::string pathData(const Block& block, Point origin, Point scale) {
    std::string data;
    for (const PathStep& step : block.steps) {
        data += step.command;
        for (const Point& point : step.points)
            data += fmt::format("{:.2f} {:.2f} ", origin.x + point.x * scale.x, origin.y + point.y * scale.y);
    }
    return data;
}

void setCaption(Element& caption) {
    const auto box = toNumbers(caption.require("box"));
    if (box.size() != 4)
        throw SourceError("a box is x, y, width and height");
    const std::string text = caption.require("text");
    const double alignment = takeAlignment(caption);
    const double size = takeNumber(caption, "size", box[3]);
    const Block block = setBlock(Typeface::open(caption.require("font")), text, alignment,
                                 takeNumber(caption, "leading", 1.2), takeNumber(caption, "tracking", 0));

    const double height = std::min({size, box[3] / block.height, box[2] / (block.width * NarrowestWidth)});
    if (height < size * SmallestSize)
        throw SourceError(fmt::format("the caption '{}' does not fit {}x{} at size {}", text, box[2], box[3], size));
    // Squeezes only as much as needed: the 2.8 ems above are set 35.7 wide per em and 40 high.
    const Point scale{std::min(height, box[2] / block.width), height};

    // The element is changed in place, so attributes not taken here, such as its fill, carry over
    // to the path.
    caption.name = "path";
    for (const auto* attribute : {"box", "text", "font"})
        caption.take(attribute);
    caption.set("d", pathData(block, {box[0] + box[2] * alignment, box[1] + box[3] / 2}, scale));
    // Draws the outline beneath the fill, so that a thick stroke does not eat into the letters.
    caption.set("paint-order", "stroke");
    if (!caption.find("stroke-linejoin"))
        caption.set("stroke-linejoin", "round");
}

} // namespace

void setCaptions(Element& root) {
    if (root.name == "caption")
        blame(root.where, [&] { setCaption(root); });
    for (Element& child : root.children)
        setCaptions(child);
}

} // namespace baker
