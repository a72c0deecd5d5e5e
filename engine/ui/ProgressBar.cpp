/*
 * Crops the sprite's source and target by the same share, so the image is cut and not squeezed.
 */
#include "engine/ui/ProgressBar.h"

#include <algorithm>

namespace engine {

Quad ProgressBar::quad(const Transform& toScreen) const {
    const float filled = std::clamp(percent / 100, 0.0F, 1.0F);
    // At 25 percent, Left covers 0 to 0.25 and Right 0.75 to 1.
    const Rect part{{m_fixedEnd == FixedEnd::Left ? 0 : 1 - filled, 0}, {filled, 1}};
    Quad quad = Sprite::quad(toScreen);
    quad.source = part;
    quad.target = Transform{quad.target.size.extent(), quad.target.origin}.apply(part);
    return quad;
}

} // namespace engine
