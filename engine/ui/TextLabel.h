#pragma once

#include "engine/gfx/Texture.h"
#include "engine/ui/Label.h"

namespace engine {

class Font;

/// Text in a TrueType font from the asset tree, rasterised at the size it is drawn.
class TextLabel : public Label {
public:
    /// The height of a line, in ems.
    static constexpr float LineSpacing = 1.1F;

    TextLabel(const std::string& font, float fontSize, const std::string& text);

protected:
    void draw(Canvas& canvas, const Transform& toScreen) override;
    float lineWidth(const std::string& line) const override;
    float lineHeight() const override { return m_fontSize * LineSpacing; }
    void textChanged() override { m_rasterScale = 0; }

private:
    void rasterise(float pixelsPerUnit);

    Ref<Font> m_font;
    float m_fontSize;
    std::vector<Ref<const Texture>> m_lineTextures;
    float m_rasterScale = 0;
    float m_lastDrawnScale = 0;
};

} // namespace engine
