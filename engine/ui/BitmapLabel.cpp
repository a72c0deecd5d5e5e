/*
 * Turns a font description from the asset tree into glyph boxes and draws text with them, one
 * textured quad for each character the font has. A label loads its font first, then the page
 * texture that the font names, and only then sets its text, because measuring the lines needs the
 * glyphs. Parsed fonts are shared through a cache. The font's boxes count downwards from the top
 * while drawing counts upwards, so draw turns both the place on screen and the place on the page
 * over.
 */
#include "engine/ui/BitmapLabel.h"

#include "engine/gfx/Canvas.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/System.h"

#include <cstdlib>
#include <map>
#include <sstream>

namespace engine {

/// A BMFont text file with one page of one-byte characters. All measures are in units.
struct BitmapFont {
    struct Glyph {
        /// On the page, from its top left corner.
        Rect box;
        /// From the pen, and down from the top of the line.
        Vec2 offset;
        float advance = 0;
    };

    std::string page;
    float lineHeight = 0;
    std::map<int, Glyph> glyphs;

    const Glyph* glyph(char character) const {
        // Where char is signed, byte 233 would arrive as -23 and miss its glyph; the cast keeps
        // keys within 0 to 255.
        const auto found = glyphs.find(static_cast<unsigned char>(character));
        return found == glyphs.end() ? nullptr : &found->second;
    }
};

namespace {

/// All that follows " key=" in the line.
std::string field(const std::string& line, const std::string& key) {
    // The space and the '=' keep "x" from matching inside "xoffset=". In "char id=65 x=10 y=4" the
    // key "x" gives "10 y=4", and strtol later stops at the space.
    const std::size_t at = line.find(' ' + key + '=');
    return at == std::string::npos ? std::string() : line.substr(at + key.size() + 2);
}

BitmapFont parse(const std::string& path) {
    BitmapFont font;
    // A file that cannot be read counts as empty and gives a font with no page and no glyphs.
    std::istringstream file(fileContents(assetFile(path)).value_or(""));
    for (std::string line; std::getline(file, line);) {
        // A missing field reads as 0.
        const auto number = [&](const char* key) {
            return static_cast<int>(std::strtol(field(line, key).c_str(), nullptr, 10));
        };
        const auto units = [&](const char* key) { return static_cast<float>(number(key)) / ImageDensity; };
        if (line.starts_with("common ")) {
            font.lineHeight = units("lineHeight");
        } else if (const std::string quoted = field(line, "file"); line.starts_with("page ") && !quoted.empty()) {
            // The page lies beside the font: "fonts/a.fnt" with file="a_0.png" gives
            // "fonts/a_0.png". Without a slash, rfind's npos plus 1 wraps to 0 and the folder is
            // empty.
            font.page = path.substr(0, path.rfind('/') + 1) + quoted.substr(1, quoted.find('"', 1) - 1);
        } else if (line.starts_with("char ")) {
            font.glyphs[number("id")] = {{{units("x"), units("y")}, {units("width"), units("height")}},
                                         {units("xoffset"), units("yoffset")},
                                         units("xadvance")};
        }
    }
    return font;
}

// Never returns null, so a label may use even a broken font, which stays in the cache and is not
// read again. The cache has no lock, so only one thread at a time may load fonts.
Ref<const BitmapFont> loadFont(const std::string& path) {
    static std::map<std::string, Ref<const BitmapFont>> cache;
    Ref<const BitmapFont>& font = cache[assetFile(path)];
    if (!font)
        font = std::make_shared<const BitmapFont>(parse(path));
    if (font->page.empty() || font->glyphs.empty())
        log::warnOnce("Missing or broken font: " + path);
    return font;
}

} // namespace

BitmapLabel::BitmapLabel(const std::string& font, const std::string& text)
    : m_font(loadFont(font)), m_page(loadTexture(m_font->page)) {
    setText(text);
}

float BitmapLabel::lineWidth(const std::string& line) const {
    float width = 0;
    for (const char character : line) {
        if (const BitmapFont::Glyph* glyph = m_font->glyph(character))
            width += glyph->advance;
    }
    return width;
}

float BitmapLabel::lineHeight() const {
    return m_font->lineHeight;
}

void BitmapLabel::draw(Canvas& canvas, const Transform& toScreen) {
    if (!m_page)
        return;
    const Transform toFractions{{1 / m_page->size.width, 1 / m_page->size.height}, {}};
    for (std::size_t i = 0; i < lines().size(); ++i) {
        Vec2 pen = lineOrigin(i);
        for (const char character : lines()[i].text) {
            const BitmapFont::Glyph* glyph = m_font->glyph(character);
            if (!glyph)
                continue;
            const Rect& box = glyph->box;
            // With a line height of 20, an offset of 4 down and a box 10 high, the quad starts 20
            // - 4 - 10 = 6 above the line's bottom.
            const Vec2 corner = pen + Vec2{glyph->offset.x, lineHeight() - glyph->offset.y - box.size.height};
            canvas.quads.push_back(
                {.texture = m_page,
                 .target = toScreen.apply(Rect{corner, box.size}),
                 .source = toFractions.apply(Rect{{box.origin.x, m_page->size.height - box.top()}, box.size}),
                 .color = color,
                 .opacity = opacity,
                 .snapped = true});
            pen.x += glyph->advance;
        }
    }
}

} // namespace engine
