#pragma once

#include "engine/gfx/Color.h"
#include "engine/gfx/Texture.h"

#include <optional>
#include <vector>

namespace engine {

enum class Blend { Normal, Additive };
enum class Filter { Linear, Nearest };

/// One rectangle of a frame.
struct Quad {
    /// Null fills the rectangle with the colour.
    Ref<const Texture> texture{};
    /// In screen units.
    Rect target{};
    /// The part of the texture to show, as fractions of it from its bottom left corner.
    Rect source{{0, 0}, {1, 1}};
    Color color{};
    float opacity = 1;
    Blend blend = Blend::Normal;
    Filter filter = Filter::Linear;
    bool mirrored = false;
    /// Degrees clockwise about the pivot, which is a fraction of the target.
    float rotation = 0;
    Vec2 pivot = anchor::Centre;
    /// Shifts the quad onto whole pixels, which keeps text crisp.
    bool snapped = false;
    std::optional<Rect> clip{};
};

/// A frame as a list of quads, back to front. Nodes fill it; a `View` shows it.
struct Canvas {
    /// The visible area in screen units.
    Size size;
    float pixelsPerUnit = 1;
    std::vector<Quad> quads{};
};

} // namespace engine
