#pragma once

#include "engine/Geometry.h"

#include <array>

namespace velmora {

/// The player stands on the left and faces right; the opponent is its mirror image.
enum Side : int { SIDE_PLAYER, SIDE_ENEMY };

inline constexpr std::array BOTH_SIDES{SIDE_PLAYER, SIDE_ENEMY};

/// A table with one entry for each side.
template <class T>
using PerSide = std::array<T, BOTH_SIDES.size()>;

inline constexpr float FIELD_WIDTH = 1280;

constexpr Side opposite(Side side) {
    return side == SIDE_PLAYER ? SIDE_ENEMY : SIDE_PLAYER;
}

/// A horizontal step towards the other side.
constexpr engine::Vec2 forwards(Side side, float distance) {
    return {side == SIDE_PLAYER ? distance : -distance, 0};
}

/// The point that lies `inset` in from the side's own edge of the screen.
constexpr engine::Vec2 fromEdge(Side side, float inset, float y) {
    return {side == SIDE_PLAYER ? inset : FIELD_WIDTH - inset, y};
}

/// The bottom corner that is nearer to the side's own edge.
constexpr engine::Vec2 outerCorner(Side side) {
    return side == SIDE_PLAYER ? engine::anchor::BottomLeft : engine::anchor::BottomRight;
}

} // namespace velmora
