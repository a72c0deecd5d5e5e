#pragma once

#include "engine/gfx/Texture.h"
#include "engine/ui/Label.h"

namespace engine {

struct BitmapFont;

/// Text in a BMFont from the asset tree. Characters that the font lacks are left out.
class BitmapLabel : public Label {
public:
    BitmapLabel(const std::string& font, const std::string& text);

protected:
    void draw(Canvas& canvas, const Transform& toScreen) override;
    float lineWidth(const std::string& line) const override;
    float lineHeight() const override;

private:
    Ref<const BitmapFont> m_font;
    Ref<const Texture> m_page;
};

} // namespace engine
