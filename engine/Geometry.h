#pragma once

namespace engine {

/// A point or an offset. The origin is bottom left and y points up.
struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2 operator+(Vec2 other) const { return {x + other.x, y + other.y}; }
    constexpr Vec2 operator-(Vec2 other) const { return {x - other.x, y - other.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float factor) const { return {x * factor, y * factor}; }
    constexpr Vec2 operator*(Vec2 factors) const { return {x * factors.x, y * factors.y}; }
    constexpr Vec2& operator+=(Vec2 other) { return *this = *this + other; }
    constexpr bool operator==(const Vec2&) const = default;
};

struct Size {
    float width = 0;
    float height = 0;

    constexpr Vec2 extent() const { return {width, height}; }
    constexpr Vec2 centre() const { return extent() * 0.5F; }
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    Vec2 origin;
    Size size;

    constexpr float right() const { return origin.x + size.width; }
    constexpr float top() const { return origin.y + size.height; }
    constexpr Vec2 centre() const { return origin + size.centre(); }
    /// The edges count as inside.
    constexpr bool contains(Vec2 point) const {
        return point.x >= origin.x && point.x <= right() && point.y >= origin.y && point.y <= top();
    }
    constexpr bool operator==(const Rect&) const = default;
};

/// Scales, then shifts: the step from a node's own units to those of an ancestor.
struct Transform {
    Vec2 scale{1, 1};
    Vec2 offset;

    constexpr Vec2 apply(Vec2 point) const { return point * scale + offset; }
    constexpr Rect apply(Rect rect) const {
        return {apply(rect.origin), {rect.size.width * scale.x, rect.size.height * scale.y}};
    }
    /// The transform that does `inner` first and this one after it.
    constexpr Transform operator*(const Transform& inner) const { return {scale * inner.scale, apply(inner.offset)}; }
};

/// The point of a node that its position names, as a fraction of its size.
namespace anchor {
inline constexpr Vec2 BottomLeft{0, 0};
inline constexpr Vec2 Bottom{0.5F, 0};
inline constexpr Vec2 BottomRight{1, 0};
inline constexpr Vec2 Left{0, 0.5F};
inline constexpr Vec2 Centre{0.5F, 0.5F};
inline constexpr Vec2 TopLeft{0, 1};
inline constexpr Vec2 TopRight{1, 1};
} // namespace anchor

} // namespace engine
