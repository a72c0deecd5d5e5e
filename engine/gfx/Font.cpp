#include "engine/gfx/Font.h"

#include "engine/gfx/Sdl.h"
#include "engine/platform/Log.h"
#include "engine/platform/System.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {
namespace {

/// Text is measured at one large size, so that its layout does not depend on the window.
constexpr int RulerSize = 128;
/// SDL_ttf takes whole points; at a quarter of the usual resolution a point is a quarter of a pixel.
constexpr int PointsPerPixel = 4;
constexpr unsigned PenResolution = 72 / PointsPerPixel;

float scaled(int rulerPixels, float size) {
    return static_cast<float>(rulerPixels) * size / RulerSize;
}

} // namespace

struct Font::Face {
    Owned<TTF_Font, TTF_CloseFont> ruler;
    Owned<TTF_Font, TTF_CloseFont> pen;
    int penPoints = 0;
};

Ref<Font> Font::load(const std::string& path, bool slanted) {
    static std::map<std::pair<std::string, bool>, Ref<Font>> cache;
    const std::string file = assetFile(path);
    Ref<Font>& font = cache[{file, slanted}];
    if (!font)
        font = open(file, slanted);
    if (!font)
        log::warnOnce("Missing or broken font: " + path);
    return font;
}

Ref<Font> Font::open(const std::string& file, bool slanted) {
    [[maybe_unused]] static const int started = TTF_Init();
    auto face = std::make_unique<Face>();
    // Each face reads its file for as long as it lives, so that is opened close-on-exec: no program that the game
    // starts keeps it.
    for (auto* owner : {&face->ruler, &face->pen})
        owner->reset(TTF_OpenFontRW(SDL_RWFromFile(file.c_str(), "rbe"), SDL_TRUE, RulerSize));
    if (!face->ruler || !face->pen)
        return nullptr;
    TTF_SetFontHinting(face->ruler.get(), TTF_HINTING_NONE);
    TTF_SetFontHinting(face->pen.get(), TTF_HINTING_LIGHT_SUBPIXEL);
    if (slanted) {
        TTF_SetFontStyle(face->ruler.get(), TTF_STYLE_ITALIC);
        TTF_SetFontStyle(face->pen.get(), TTF_STYLE_ITALIC);
    }
    return std::make_shared<Font>(std::move(face));
}

Font::Font(std::unique_ptr<Face> face) : m_face(std::move(face)) {}
Font::~Font() = default;

float Font::width(const std::string& text, float size) const {
    int width = 0;
    TTF_SizeUTF8(m_face->ruler.get(), text.c_str(), &width, nullptr);
    return scaled(width, size);
}

bool Font::covers(std::wstring_view characters) const {
    return std::ranges::all_of(
        characters, [this](wchar_t character) { return TTF_GlyphIsProvided32(m_face->ruler.get(), character) != 0; });
}

float Font::ascent(float size) const {
    return scaled(TTF_FontAscent(m_face->ruler.get()), size);
}
float Font::descent(float size) const {
    return scaled(-TTF_FontDescent(m_face->ruler.get()), size);
}

float Font::xHeight(float size) const {
    int top = 0;
    if (TTF_GlyphIsProvided32(m_face->ruler.get(), 'x') == 0 ||
        TTF_GlyphMetrics32(m_face->ruler.get(), 'x', nullptr, nullptr, nullptr, &top, nullptr) != 0 || top <= 0)
        return ascent(size) / 2;
    return scaled(top, size);
}

Bitmap Font::render(const std::string& text, float pixelSize) {
    const int points = std::max(PointsPerPixel, static_cast<int>(std::lround(pixelSize * PointsPerPixel)));
    if (points != m_face->penPoints) {
        TTF_SetFontSizeDPI(m_face->pen.get(), points, PenResolution, PenResolution);
        m_face->penPoints = points;
    }
    const OwnedSurface surface(TTF_RenderUTF8_Blended(m_face->pen.get(), text.c_str(), {255, 255, 255, 255}));
    return Bitmap::copyOf(surface.get());
}

} // namespace engine
