/*
 * Shapes a line of text with HarfBuzz and returns its glyph outlines as path steps in ems. A font
 * is opened once and cached, with its units per em and the height of its capital H, which shaping
 * needs to scale and centre the line. The drawing callbacks add steps through a Pen, whose origin
 * moves along by each glyph's advance.
 */
#include "Typeface.h"

#include <fmt/format.h>

#include <algorithm>

namespace baker {
namespace {

/// In ems. Outlines close a narrower gap between words.
constexpr double NarrowestSpace = 0.26;

/// Collects the outline of one glyph after another.
struct Pen {
    std::vector<PathStep>& steps;
    double unitsPerEm;
    Point origin;

    // HarfBuzz passes the coordinates as x, y pairs in font units: one pair for 'M' and 'L', two
    // for 'Q', three for 'C' and none for 'Z'. The y is subtracted because it points up in a font
    // and down in the path.
    template <char Command, class... Floats>
    static void draw(hb_draw_funcs_t*, void* self, hb_draw_state_t*, Floats... values, void*) {
        const Pen& pen = *static_cast<Pen*>(self);
        const std::vector<float> xy{values...};
        PathStep& step = pen.steps.emplace_back(PathStep{Command, {}});
        for (std::size_t i = 0; i < xy.size(); i += 2)
            step.points.push_back(
                {(pen.origin.x + xy[i]) / pen.unitsPerEm, (pen.origin.y - xy[i + 1]) / pen.unitsPerEm});
    }
};

Owned<hb_draw_funcs_t> penFunctions() {
    using F = float;
    Owned<hb_draw_funcs_t> functions(hb_draw_funcs_create(), hb_draw_funcs_destroy);
    hb_draw_funcs_set_move_to_func(functions.get(), Pen::draw<'M', F, F>, nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(functions.get(), Pen::draw<'L', F, F>, nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(functions.get(), Pen::draw<'Q', F, F, F, F>, nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(functions.get(), Pen::draw<'C', F, F, F, F, F, F>, nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(functions.get(), Pen::draw<'Z'>, nullptr, nullptr);
    return functions;
}

} // namespace

const Typeface& Typeface::open(const fs::path& file) {
    static FileCache<Typeface> cache;
    return cache.get(file, [](const fs::path& path) { return Typeface(path); });
}

Typeface::Typeface(const fs::path& file) : m_name(file.filename()), m_font(nullptr, hb_font_destroy) {
    const Owned<hb_blob_t> blob(hb_blob_create_from_file_or_fail(file.c_str()), hb_blob_destroy);
    if (!blob)
        throw SourceError("cannot read the font " + file.string());
    const Owned<hb_face_t> face(hb_face_create(blob.get(), 0), hb_face_destroy);
    // The font holds its own reference to the face, and the face to the blob, so the local owners
    // can let go of theirs on return.
    m_font.reset(hb_font_create(face.get()));
    m_unitsPerEm = hb_face_get_upem(face.get());

    hb_codepoint_t capital = 0;
    hb_glyph_extents_t extents{};
    hb_font_get_nominal_glyph(m_font.get(), 'H', &capital);
    hb_font_get_glyph_extents(m_font.get(), capital, &extents);
    // The bearing is the top of the glyph above the baseline, which is the whole height of an H
    // standing on it.
    m_capitalHeight = extents.y_bearing;
}

TextLine Typeface::shape(std::string_view text, double tracking) const {
    const Owned<hb_buffer_t> buffer(hb_buffer_create(), hb_buffer_destroy);
    hb_buffer_add_utf8(buffer.get(), text.data(), static_cast<int>(text.size()), 0, -1);
    hb_buffer_set_language(buffer.get(), hb_language_from_string("und", -1)); // Not the locale of whoever bakes.
    // Guessing fills in only what is unset, so the language has to be set before this.
    hb_buffer_guess_segment_properties(buffer.get());
    const hb_feature_t liningDigits{HB_TAG('l', 'n', 'u', 'm'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
    hb_shape(m_font.get(), buffer.get(), &liningDigits, 1);

    unsigned count = 0;
    const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer.get(), &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), nullptr);
    const auto functions = penFunctions();
    TextLine line;
    // Half the capital height puts the middle of a capital at y = 0: with 1000 units per em and an
    // H of 700, the baseline lies at 0.35 and the top at -0.35.
    Pen pen{line.steps, m_unitsPerEm, {0, m_capitalHeight / 2}};
    for (unsigned i = 0; i < count; ++i) {
        // Glyph 0 is what a font gives for a character it lacks. The cluster is a byte offset into
        // `text`, so the message quotes from that character on.
        if (glyphs[i].codepoint == 0)
            throw SourceError(
                fmt::format("{} has no glyph for the start of '{}'", m_name, text.substr(glyphs[i].cluster)));
        hb_font_get_glyph_shape(m_font.get(), glyphs[i].codepoint, functions.get(), &pen);
        // In a font of 1000 units per em, a space of 200 is widened to 260, and one of 300 stays
        // as it is.
        const double narrowest = text[glyphs[i].cluster] == ' ' ? NarrowestSpace * m_unitsPerEm : 0;
        pen.origin.x += std::max<double>(positions[i].x_advance, narrowest);
        // Tracking goes between glyphs and not after the last, so it does not widen the end of the
        // line.
        pen.origin.x += i + 1 < count ? tracking * m_unitsPerEm : 0;
    }
    line.advance = pen.origin.x / m_unitsPerEm;
    return line;
}

} // namespace baker
