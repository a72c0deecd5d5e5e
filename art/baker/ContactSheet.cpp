/*
 * Measures the baked PNGs and places them in rows, then sizes one sheet to hold them and paints
 * pictures and labels with cairo. layOut fixes positions in sheet pixels, with the zoom already
 * applied to sizes. writeContactSheet takes the sheet's height from those positions, so the layout
 * has to be finished before the surface is created. The tiles own the loaded pictures until the
 * painting is done.
 */
#include "ContactSheet.h"

#include "Formula.h"
#include "Owned.h"
#include "engine/gfx/KeptPart.h"

#include <cairo.h>

#include <algorithm>

namespace baker {
namespace {

constexpr double Gap = 8;
constexpr double LabelSize = 11;
constexpr double LabelLetterWidth = 6.7;

using Surface = Owned<cairo_surface_t>;

struct Tile {
    Surface picture;
    /// Where the part in the file lies in the whole picture.
    double left, top;
    std::string label;
    double x, y, height;
};

std::vector<Tile> layOut(const fs::path& assets, const std::vector<std::string>& pictures, const SheetStyle& style) {
    std::vector<Tile> tiles;
    double x = Gap, y = Gap, nextRow = Gap;
    for (const std::string& name : pictures) {
        if (!name.ends_with(".png"))
            continue;
        Surface picture(cairo_image_surface_create_from_png((assets / name).c_str()), cairo_surface_destroy);
        // A picture stored as a part still takes the room of the whole one, so the size in the
        // header comes first; without it the PNG's own size counts.
        const auto kept = engine::kept::readHeader(readFile(assets / name)).value_or(engine::kept::Header{}).kept;
        const engine::kept::Chunk whole = kept.value_or(engine::kept::Chunk{
            cairo_image_surface_get_width(picture.get()), cairo_image_surface_get_height(picture.get())});
        const std::string label = fs::path(name).stem();
        const double height = whole.height * style.zoom;
        // A narrow picture is widened to fit its label: ten letters need 67 pixels.
        const double width = std::max(whole.width * style.zoom, static_cast<double>(label.size()) * LabelLetterWidth);
        if (x + width > style.width) {
            x = Gap;
            y = nextRow;
        }
        tiles.push_back({std::move(picture), double(whole.left), double(whole.top), label, x, y, height});
        x += width + Gap;
        // The tallest tile so far decides: at y 8, heights of 100 and 40 put the next row at 127.
        nextRow = std::max(nextRow, y + height + LabelSize + Gap);
    }
    return tiles;
}

void drawTile(cairo_t* canvas, const Tile& tile, double zoom) {
    cairo_save(canvas);
    cairo_translate(canvas, static_cast<int>(tile.x), static_cast<int>(tile.y));
    cairo_set_source_rgb(canvas, 1, 1, 1);
    cairo_move_to(canvas, 0, tile.height + LabelSize);
    cairo_show_text(canvas, tile.label.c_str());
    // Comes after the label, so that the letters keep their size; the offsets below are then in
    // unzoomed picture pixels.
    cairo_scale(canvas, zoom, zoom);
    cairo_set_source_surface(canvas, tile.picture.get(), tile.left, tile.top);
    cairo_paint(canvas);
    cairo_restore(canvas);
}

} // namespace

void writeContactSheet(const fs::path& file, const fs::path& assets, const std::vector<std::string>& pictures,
                       const SheetStyle& style) {
    const std::vector<Tile> tiles = layOut(assets, pictures, style);
    double height = Gap;
    for (const Tile& tile : tiles)
        height = std::max(height, tile.y + tile.height + LabelSize + Gap);

    const Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, style.width, static_cast<int>(height)),
                        cairo_surface_destroy);
    const Owned<cairo_t> canvas(cairo_create(sheet.get()), cairo_destroy);
    const unsigned colour = toColour(style.background);
    // The shift binds before the mask: for #5b6078, channel(16) is 0x5b = 91, and 91 / 255 is
    // about 0.36.
    const auto channel = [&](int shift) { return (colour >> shift & 0xff) / 255.0; };
    cairo_set_source_rgb(canvas.get(), channel(16), channel(8), channel(0));
    cairo_paint(canvas.get());
    cairo_select_font_face(canvas.get(), "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(canvas.get(), LabelSize);
    for (const Tile& tile : tiles)
        drawTile(canvas.get(), tile, style.zoom);
    if (cairo_surface_write_to_png(sheet.get(), file.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + file.string());
}

} // namespace baker
