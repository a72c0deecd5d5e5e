#include "engine/ui/TextLabel.h"

#include "engine/gfx/Canvas.h"
#include "engine/gfx/Font.h"

namespace engine {
namespace {

/// From the bottom of a line to its baseline, in ems. It centres Hangul, kana and Latin text alike.
constexpr float Baseline = 0.2F;

} // namespace

TextLabel::TextLabel(const std::string& font, float fontSize, const std::string& text)
    : m_font(Font::load(font)), m_fontSize(fontSize) {
    setText(text);
}

float TextLabel::lineWidth(const std::string& line) const {
    return m_font ? m_font->width(line, m_fontSize) : 0;
}

void TextLabel::rasterise(float pixelsPerUnit) {
    m_rasterScale = pixelsPerUnit;
    m_lineTextures.clear();
    for (const Line& line : lines())
        m_lineTextures.push_back(makeTexture(m_font->render(line.text, m_fontSize * pixelsPerUnit), pixelsPerUnit));
}

void TextLabel::draw(Canvas& canvas, const Transform& toScreen) {
    if (!m_font)
        return;
    // A shrinking label keeps its pixels until it has come to rest.
    const float pixelsPerUnit = toScreen.scale.y * canvas.pixelsPerUnit;
    if (pixelsPerUnit > m_rasterScale || (pixelsPerUnit < m_rasterScale && pixelsPerUnit == m_lastDrawnScale))
        rasterise(pixelsPerUnit);
    m_lastDrawnScale = pixelsPerUnit;

    for (std::size_t i = 0; i < m_lineTextures.size(); ++i) {
        const Size box = m_lineTextures[i]->size;
        const Vec2 corner = lineOrigin(i) + Vec2{0, Baseline * m_fontSize + m_font->ascent(m_fontSize) - box.height};
        canvas.quads.push_back({.texture = m_lineTextures[i],
                                .target = toScreen.apply(Rect{corner, box}),
                                .color = color,
                                .opacity = opacity,
                                .snapped = true});
    }
}

} // namespace engine
