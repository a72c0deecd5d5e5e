/*
 * Answers litehtml's layout and drawing callbacks with the engine's fonts and fetcher, and records
 * the result as a flat list of marks in a Page. During layout, litehtml makes fonts, splits and
 * measures text and asks for picture sizes; the handles from create_font then lead the drawing
 * calls back to the same text styles. Style sheets and pictures share one allowance of fetches,
 * and a part that cannot be had is left out rather than failing the page. Drawing needs the page's
 * size and a balanced stack of clips, since each mark carries the clip in force when it was made.
 */
#include "engine/web/PagePainter.h"

#include "engine/gfx/Texture.h"
#include "engine/web/Hints.h"
#include "engine/web/ImageHeader.h"
#include "engine/web/StyleSheet.h"

#include <fmt/core.h>
#include <litehtml/el_image.h>
#include <litehtml/utf8_strings.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine::web {
namespace {

// What one page may cost.
constexpr int MaxParts = 64;
constexpr std::size_t MaxStyleSheetBytes = 128 * 1024;
constexpr std::size_t MaxImageBytes = 4 * 1024 * 1024;
// Shared by all pictures of the page, not granted to each: 16,777,216 pixels. After one of 4096 x
// 3072, there is room for 4,194,304 more, such as one of 2048 x 2048.
constexpr std::size_t MaxPixels = 4096 * 4096;
constexpr std::size_t MaxMarks = 400000;
constexpr int MinFontSize = 8;
constexpr int MaxFontSize = 160;
// Counted in wide characters. A run of 100 letters without a space becomes words of 48, 48 and 4,
// so that it can wrap.
constexpr std::size_t MaxWordLength = 48;
/// For a border whose corners are cut.
constexpr float StripsPerPixel = 2;
// Reached by a border 32 pixels thick; the strips of a thicker one grow instead of multiplying.
constexpr int MaxStrips = 64;

// The no-break space is absent on purpose of its meaning: it stays inside a word and so holds its
// neighbours together.
constexpr std::wstring_view Spaces = L" \t\n\r\f";
constexpr std::wstring_view NeverStartsLine = L"、。，．・：！？ー」』）っゃゅょッャュョァィゥェォ";
constexpr std::wstring_view NeverEndsLine = L"「『（";

/// Japanese has no spaces: its lines break between any two characters, but for some punctuation and small kana.
bool mayBreakBetween(wchar_t before, wchar_t after) {
    // The range holds kana and the common ideographs but ends before the full-width forms, so two
    // full-width letters stay together. 「日本」 may break only between 日 and 本: the opening bracket
    // may not end a line, nor the closing one start it.
    const auto japanese = [](wchar_t character) { return character >= L'、' && character <= L'\u9FFF'; };
    return (japanese(before) || japanese(after)) && NeverEndsLine.find(before) == std::wstring_view::npos &&
           NeverStartsLine.find(after) == std::wstring_view::npos;
}

// Alpha is dropped here, so a caller that needs it has to carry it separately, as fill does with
// the mark's opacity.
Color toColor(const litehtml::web_color& color) {
    return {color.red, color.green, color.blue};
}

/// A PNG goes through the engine's own decoder, which shows a baked picture as the game's screens do: whole, at its own
/// size, where another decoder would give the part that the baker kept.
Bitmap decodeImage(std::string_view file) {
    // One picture that the memory cannot hold is left out, and the page shows without it.
    try {
        return file.starts_with("\x89PNG\r\n\x1a\n") ? wholePicture(file) : Bitmap::decode(file);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

/// Where the tiles along one axis begin and end.
std::pair<float, float> tileSpan(bool repeats, float origin, float size, float from, float to) {
    // A single tile ends at its own far edge, which makes the loop in tile stop after one step
    // along this axis.
    if (!repeats)
        return {origin, origin + size};
    // Steps back or forward by whole tiles to the last one that begins at or before the visible
    // edge. With origin 10, size 32 and an edge at 100, floor(90 / 32) is 2, so tiling begins at
    // 74. The size must not be zero.
    return {origin + std::floor((from - origin) / size) * size, to};
}

/// The length that an HTML width or height attribute gives, as CSS: pixels, or a share with "%".
std::optional<std::string> htmlLength(const char* attribute) {
    std::string_view text(attribute ? attribute : "");
    text.remove_prefix(std::min(text.find_first_not_of(" \t\n\r\f"), text.size()));
    double value = 0;
    // The fixed format reads no exponent, and whatever follows the number is ignored unless it
    // begins with "%": "50%" gives 50%, "120abc" gives 120px, and "abc" gives nothing.
    const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc() || value < 0)
        return std::nullopt;
    return fmt::format("{}{}", value, rest != text.data() + text.size() && *rest == '%' ? "%" : "px");
}

/// An image whose width and height attributes size it as a browser's do: where no style sheet sets the dimension, and
/// one alone keeps the picture's proportions.
class SizedImage : public litehtml::el_image {
public:
    using el_image::el_image;

    void parse_styles(bool isReparse) override {
        // The attributes must be in the style before the base class parses it, or they would have
        // no effect on the size. A property that is already there wins over its attribute.
        for (const char* dimension : {"width", "height"})
            if (const auto length = htmlLength(get_attr(dimension)); length && !m_style.get_property(dimension))
                m_style.add_property(dimension, length->c_str(), nullptr, false, this);
        el_image::parse_styles(isReparse);
    }
};

} // namespace

Box toBox(const litehtml::position& position) {
    return {static_cast<float>(position.x), static_cast<float>(position.y), static_cast<float>(position.width),
            static_cast<float>(position.height)};
}

// Alpha counts too, so a transparent border differs from an opaque one of the same red, green and
// blue, and draw_borders cuts the corner between them.
bool sameColor(const litehtml::web_color& one, const litehtml::web_color& other) {
    return one.red == other.red && one.green == other.green && one.blue == other.blue && one.alpha == other.alpha;
}

// The page, the fetcher and the medium are held by reference and must outlive the painter. The
// font list gets one empty place for each of the medium's fonts, so a face's number serves for
// both lists.
PagePainter::PagePainter(Page& page, Url address, const Fetcher& fetcher, const Medium& medium)
    : m_page(page), m_address(std::move(address)), m_fetcher(fetcher), m_medium(medium), m_fonts(medium.fonts.size()) {
    if (m_fonts.empty())
        throw LoadError("no fonts");
}

/// Opened when first used: a page seldom needs every face, and opening them all takes longer than many a layout. The
/// faces that the game has open would share their place in the file with it.
const Font& PagePainter::fontAt(std::size_t face) const {
    // The checked access comes first, so a face number out of range throws before it is used on
    // the medium's list. The list keeps its length, and an opened font stays in its place for
    // later calls.
    Ref<Font>& font = m_fonts.at(face);
    if (!font && !(font = Font::open(m_medium.assetFolder + m_medium.fonts[face].path, m_medium.fonts[face].slanted)))
        throw LoadError("no font " + m_medium.fonts[face].path);
    return *font;
}

litehtml::uint_ptr PagePainter::create_font(const char* face, int size, int weight, litehtml::font_style style,
                                            unsigned decoration, litehtml::font_metrics* metrics) {
    // A style sheet can ask for any size; 0 becomes 8 and 5000 becomes 160, in the measurements as
    // well as in the drawing.
    const auto em = static_cast<float>(std::clamp(size, MinFontSize, MaxFontSize));
    auto faces = facesFor(m_medium.fonts, faceStyle(face ? face : "", weight, style == litehtml::fontStyleItalic));
    // The line's metrics come from the first face even if a word is later drawn with another, so
    // all words of one style share a baseline.
    const Font& first = fontAt(faces.front());
    metrics->ascent = static_cast<int>(std::lround(first.ascent(em)));
    metrics->descent = static_cast<int>(std::lround(first.descent(em)));
    // The sum of the rounded parts, not the rounded sum: an ascent of 12.4 and a descent of 3.4
    // give 12 + 3 = 15, so the height agrees with the two values beside it.
    metrics->height = metrics->ascent + metrics->descent;
    metrics->x_height = static_cast<int>(std::lround(first.xHeight(em)));
    // Spaces between underlined words are drawn as well, or the line would have gaps.
    metrics->draw_spaces = (decoration & litehtml::font_decoration_underline) != 0;
    TextStyle text{em, static_cast<float>(metrics->ascent), metrics->draw_spaces, std::move(faces), {}};
    // Filled in last because fontFor reads the faces already stored in the style. The "0" may come
    // from another face than the first.
    text.metrics = {first.xHeight(em), fontAt(fontFor("0", text)).width("0", em)};
    m_styles.push_back(std::move(text));
    // The size after the push is the handle, so the first font gets 1 and 0 never names a font.
    // Styles are not removed, which keeps earlier handles valid.
    return m_styles.size();
}

std::optional<FaceMetrics> PagePainter::metrics(litehtml::uint_ptr font) const {
    return font > 0 && font <= m_styles.size() ? std::optional(m_styles[font - 1].metrics) : std::nullopt;
}

// One face draws the whole text: the first that covers every character of it, or the first in the
// list if none does. text_width and draw_text both choose through here, so that a word is drawn
// with the face it was measured in.
std::size_t PagePainter::fontFor(const std::string& text, const TextStyle& style) const {
    const std::wstring characters(litehtml::utf8_to_wchar(text.c_str()));
    const auto found =
        std::ranges::find_if(style.faces, [&](std::size_t face) { return fontAt(face).covers(characters); });
    return found != style.faces.end() ? *found : style.faces.front();
}

int PagePainter::text_width(const char* text, litehtml::uint_ptr font) {
    const TextStyle& style = m_styles.at(font - 1);
    // Rounded up, so that a word 30.2 pixels wide gets 31 and its box is not narrower than its
    // text.
    return static_cast<int>(std::ceil(fontAt(fontFor(text, style)).width(text, style.size)));
}

// Hands over words and spaces in their order in the text. Each space character is reported by
// itself, and a word ends at a space, at the length limit or where Japanese may break. The
// converted strings live only for the length of each callback.
void PagePainter::split_text(const char* text, const std::function<void(const char*)>& onWord,
                             const std::function<void(const char*)>& onSpace) {
    std::wstring word;
    const auto endWord = [&] {
        if (!word.empty())
            onWord(litehtml::wchar_to_utf8(word));
        word.clear();
    };
    for (const wchar_t character : std::wstring(litehtml::utf8_to_wchar(text))) {
        const bool space = Spaces.find(character) != std::wstring_view::npos;
        // The word must be ended before the current character is added, since the break falls
        // between the two. The empty check guards the look at the last character.
        if (space || word.size() == MaxWordLength || (!word.empty() && mayBreakBetween(word.back(), character)))
            endWord();
        if (space)
            onSpace(litehtml::wchar_to_utf8({character}));
        else
            word += character;
    }
    endWord();
}

/// The base is that of the style sheet which holds the reference, if one does.
std::optional<Url> PagePainter::resolve(const std::string& reference, const char* base) const {
    // Two steps, because the base may itself be relative to the page: first the holder's address
    // is found from the page's, then the reference from the holder's. Without a base, the page's
    // address is the start.
    const auto holder = m_address.resolve(base ? base : "");
    return holder ? holder->resolve(reference) : std::nullopt;
}

std::optional<Resource> PagePainter::fetchPart(const Url& url, std::size_t maxBytes) {
    // Attempts are counted, not successes, and style sheets and pictures draw on the same count:
    // the 65th request gets nothing, even if earlier ones failed.
    if (++m_partsFetched > MaxParts)
        return std::nullopt;
    try {
        return m_fetcher.fetch(url, maxBytes);
    } catch (const LoadError&) {
        return std::nullopt;
    }
}

// On failure the text and the base stay as they were. On success the base becomes the address that
// came with the sheet, and references inside the sheet are resolved from that.
void PagePainter::import_css(std::string& text, const std::string& url, std::string& base) {
    const auto address = resolve(url, base.c_str());
    if (auto sheet = address ? fetchPart(*address, MaxStyleSheetBytes) : std::nullopt) {
        text = adaptedStyleSheet(sheet->body);
        base = sheet->url.resource();
    }
}

// Gives the place of a picture in the page's list, fetching and decoding it at the first request
// only. The map also remembers failures as an empty entry, so a broken picture that is drawn
// repeatedly does not use up the allowance of fetches.
std::optional<std::size_t> PagePainter::image(const std::string& source, const char* base) {
    const auto address = source.empty() ? std::nullopt : resolve(source, base);
    if (!address)
        return std::nullopt;
    const auto [entry, isNew] = m_images.try_emplace(address->resource());
    const auto file = isNew ? fetchPart(*address, MaxImageBytes) : std::nullopt;
    // Decoding one that is too large would take the memory of the whole page.
    const auto header = file ? imageHeaderSize(file->body) : std::nullopt;
    // The subtraction cannot wrap below zero, because the count of decoded pixels grows only under
    // the check that follows.
    const bool fits = header && header->count() <= static_cast<std::int64_t>(MaxPixels - m_pixelsDecoded);
    Bitmap bitmap = fits ? decodeImage(file->body) : Bitmap{};
    // Checked again with the pixels really decoded, as the header's claim need not match them.
    if (!bitmap.empty() && m_pixelsDecoded + bitmap.pixels.size() <= MaxPixels) {
        m_pixelsDecoded += bitmap.pixels.size();
        entry->second = m_page.images.size();
        m_page.images.push_back(std::move(bitmap));
    }
    return entry->second;
}

// Image elements get the class that heeds their width and height attributes; the others are left
// to hintedElement.
litehtml::element::ptr PagePainter::create_element(const char* tag, const litehtml::string_map& /*attributes*/,
                                                   const litehtml::document::ptr& document) {
    if (std::string_view(tag) == "img")
        return std::make_shared<Hinted<SizedImage>>(document);
    return hintedElement(tag, document);
}

// Usually the first request for a picture, and so the moment of its fetch. One that could not be
// had measures 0 x 0.
void PagePainter::get_image_size(const char* source, const char* base, litehtml::size& size) {
    const auto index = image(source, base);
    size.width = index ? m_page.images[*index].width : 0;
    size.height = index ? m_page.images[*index].height : 0;
}

Box PagePainter::clip() const {
    return m_clips.empty() ? Box{0, 0, m_page.size.width, m_page.size.height} : m_clips.back();
}

void PagePainter::set_clip(const litehtml::position& position, const litehtml::border_radiuses&, bool, bool) {
    // Narrowed by the clip below it before it is pushed, so the top of the stack alone tells what
    // is visible. Rounded corners are ignored.
    m_clips.push_back(toBox(position).within(clip()));
}

void PagePainter::del_clip() {
    if (!m_clips.empty())
        m_clips.pop_back();
}

// The way in for all marks but picture tiles. Invisible ones are dropped before they count towards
// the limit, and past the limit drawing goes on without effect.
void PagePainter::fill(const Box& box, const litehtml::web_color& color, Word word) {
    if (color.alpha > 0 && !box.empty() && m_page.marks.size() < MaxMarks)
        m_page.marks.push_back({box, clip(), toColor(color), color.alpha / 255.0F, std::nullopt, std::move(word)});
}

void PagePainter::draw_text(litehtml::uint_ptr, const char* text, litehtml::uint_ptr font, litehtml::web_color color,
                            const litehtml::position& position) {
    const TextStyle& style = m_styles.at(font - 1);
    const Box box = toBox(position);
    fill(box, color, Word{text, fontFor(text, style), style.size, style.baseline});
    // The underline is a mark of its own, one pixel high and two below the baseline.
    if (style.underlined)
        fill({box.x, box.y + style.baseline + 2, box.width, 1}, color);
}

void PagePainter::draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker& marker) {
    // Every kind of marker becomes a filled rectangle.
    fill(toBox(marker.pos), marker.color);
}

void PagePainter::draw_background(litehtml::uint_ptr, const litehtml::background_paint& paint) {
    // The root's colour becomes that of the whole page instead of a mark the size of one box. The
    // picture comes after the colour in either case, so it lies on top.
    if (paint.is_root && paint.color.alpha > 0)
        m_page.background = toColor(paint.color);
    else
        fill(toBox(paint.clip_box), paint.color);
    if (const auto index = image(paint.image, paint.baseurl.c_str()))
        tile(*index, paint);
}

void PagePainter::tile(std::size_t image, const litehtml::background_paint& paint) {
    const Box first = toBox({paint.position_x, paint.position_y, paint.image_size.width, paint.image_size.height});
    const Box area = toBox(paint.clip_box).within(clip());
    // An empty tile would make tileSpan divide by zero and the loop below stand still.
    if (first.empty() || area.empty())
        return;
    const auto repeats = [&](litehtml::background_repeat along) {
        return paint.repeat == along || paint.repeat == litehtml::background_repeat_repeat;
    };
    const auto [left, right] =
        tileSpan(repeats(litehtml::background_repeat_repeat_x), first.x, first.width, area.x, area.right());
    const auto [top, bottom] =
        tileSpan(repeats(litehtml::background_repeat_repeat_y), first.y, first.height, area.y, area.bottom());

    // Goes along a row from left to right, then starts the next at the left edge. The limit is
    // tested here because these marks do not pass through fill: tiles of one pixel over 1000 x
    // 1000 would otherwise make a million.
    for (Vec2 at{left, top}; at.y < bottom && m_page.marks.size() < MaxMarks;) {
        m_page.marks.push_back({.box = {at.x, at.y, first.width, first.height}, .clip = area, .image = image});
        at = at.x + first.width < right ? Vec2{at.x + first.width, at.y} : Vec2{left, at.y + first.height};
    }
}

void PagePainter::draw_borders(litehtml::uint_ptr, const litehtml::borders& borders, const litehtml::position& position,
                               bool /*root*/) {
    const Box box = toBox(position);
    // Where two sides of different colours meet, a browser cuts the corner along its diagonal: a border between two
    // transparent ones is a triangle. A cut side is drawn as strips, each a little shorter than the one outside it.
    const auto cut = [](const litehtml::border& side, const litehtml::border& neighbour) {
        // Relies on the order of litehtml's border styles, in which none and hidden come first. A
        // side that is not shown leaves its neighbour's end square.
        const bool shown = neighbour.style > litehtml::border_style_hidden;
        return shown && !sameColor(side.color, neighbour.color) ? static_cast<float>(neighbour.width) : 0.0F;
    };
    const auto side = [&](const litehtml::border& border, const litehtml::border& before, const litehtml::border& after,
                          const auto& strip) {
        if (border.style <= litehtml::border_style_hidden || border.width <= 0)
            return;
        const auto thickness = static_cast<float>(border.width);
        const float first = cut(border, before);
        const float last = cut(border, after);
        // Sides with no cut corner need just one rectangle of full length.
        const int strips =
            first + last > 0 ? std::min(static_cast<int>(std::ceil(thickness * StripsPerPixel)), MaxStrips) : 1;
        for (int i = 0; i < strips; ++i) {
            const float from = thickness * static_cast<float>(i) / static_cast<float>(strips);
            const float to = thickness * static_cast<float>(i + 1) / static_cast<float>(strips);
            // How far the middle of the strip lies into the border, from 0 at the outer edge to 1
            // at the inner. With both sides 10 pixels wide there are 20 strips; the first has a
            // depth of 0.025 and is shortened by 0.25 pixels, the last 0.975 and 9.75.
            const float depth = strips > 1 ? (from + to) / 2 / thickness : 0;
            fill(strip(from, to - from, first * depth, last * depth), border.color);
        }
    };
    // Each of the four functions places a strip measured inwards from the outer edge of its side,
    // so the right and bottom ones subtract both the distance and the thickness.
    side(borders.left, borders.top, borders.bottom, [&](float in, float thickness, float start, float end) {
        return Box{box.x + in, box.y + start, thickness, box.height - start - end};
    });
    side(borders.right, borders.top, borders.bottom, [&](float in, float thickness, float start, float end) {
        return Box{box.right() - in - thickness, box.y + start, thickness, box.height - start - end};
    });
    side(borders.top, borders.left, borders.right, [&](float in, float thickness, float start, float end) {
        return Box{box.x + start, box.y + in, box.width - start - end, thickness};
    });
    side(borders.bottom, borders.left, borders.right, [&](float in, float thickness, float start, float end) {
        return Box{box.x + start, box.bottom() - in - thickness, box.width - start - end, thickness};
    });
}

void PagePainter::get_client_rect(litehtml::position& client) const {
    client = {0, 0, static_cast<int>(m_medium.viewport.width), static_cast<int>(m_medium.viewport.height)};
}

void PagePainter::get_media_features(litehtml::media_features& media) const {
    // Cleared first, so that the features not set below are zero.
    media = {};
    media.type = litehtml::media_type_screen;
    media.width = media.device_width = static_cast<int>(m_medium.viewport.width);
    media.height = media.device_height = static_cast<int>(m_medium.viewport.height);
    media.color = 8;
    media.resolution = 96;
}

} // namespace engine::web
