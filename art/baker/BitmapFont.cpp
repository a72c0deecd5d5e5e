/*
 * Turns the glyph groups of a font page into the text that tells a BMFont reader where each glyph
 * lies. describeBitmapFont() gathers the groups, writes the header with their count and adds a
 * line for each. Lengths stay in drawing units until pixels() rounds them at the moment of
 * writing.
 */
#include "BitmapFont.h"

#include "Typeface.h"

#include <fmt/format.h>

#include <cmath>

namespace baker {
namespace {

long pixels(double units) {
    return std::lround(units * PixelsPerUnit);
}

// Goes depth first with the element itself before its children, so the results keep the document's
// order. They point into the tree, which must outlive them unchanged.
void collect(const Element& element, std::string_view attribute, std::vector<const Element*>& found) {
    if (element.find(attribute))
        found.push_back(&element);
    for (const Element& child : element.children)
        collect(child, attribute, found);
}

// A non-empty `advance` wins. Otherwise the first descendant with a `font` is measured: a width of
// 0.6 ems at size 20 with a spacing of 1 advances by 13.
double advanceOf(const Element& glyph) {
    if (const auto* advance = glyph.find("advance"); advance && !advance->empty())
        return toNumber(*advance);
    std::vector<const Element*> captions;
    collect(glyph, "font", captions);
    if (captions.empty())
        throw SourceError("a glyph needs an advance or a caption");
    const Element& caption = *captions.front();
    const double ems = Typeface::open(caption.require("font")).shape(caption.require("text")).advance;
    return ems * toNumber(caption.require("size")) + toNumber(glyph.require("spacing"));
}

std::string describeGlyph(const Element& glyph, double lineHeight) {
    const auto cell = toNumbers(glyph.require("cell"));
    if (cell.size() != 4)
        throw SourceError("a cell is x, y, width and height");
    const double advance = advanceOf(glyph);
    // Half the difference between advance and cell goes on each side. It is negative for a cell
    // wider than its advance: 10 against 8 gives -1 unit, so the art overhangs equally left and
    // right.
    return fmt::format("char id={} x={} y={} width={} height={} xoffset={} yoffset={} xadvance={} page=0 chnl=15\n",
                       glyph.require("glyph"), pixels(cell[0]), pixels(cell[1]), pixels(cell[2]), pixels(cell[3]),
                       pixels((advance - cell[2]) / 2), pixels((lineHeight - cell[3]) / 2), pixels(advance));
}

} // namespace

std::string describeBitmapFont(const Element& page, const Recipe& recipe) {
    std::vector<const Element*> glyphs;
    collect(page, "glyph", glyphs);
    const double lineHeight = toNumber(page.require("line-height"));
    // The page's picture is expected under the same name as the .fnt, with .png.
    std::string text = fmt::format("info face=\"{0}\" size={1}\n"
                                   "common lineHeight={1} base={1} scaleW={2} scaleH={3} pages=1\n"
                                   "page id=0 file=\"{0}.png\"\n"
                                   "chars count={4}\n",
                                   fs::path(recipe.output).stem().string(), pixels(lineHeight), pixels(recipe.width),
                                   pixels(recipe.height), glyphs.size());
    for (const Element* glyph : glyphs)
        text += describeGlyph(*glyph, lineHeight);
    return text;
}

} // namespace baker
