#pragma once

#include "engine/gfx/Color.h"
#include "engine/gfx/Font.h"
#include "engine/gfx/Texture.h"
#include "engine/web/Url.h"

#include <map>
#include <vector>

namespace engine::web {

/// A rectangle of a page, in CSS pixels from the page's top left corner.
struct Box {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    float right() const { return x + width; }
    float bottom() const { return y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(Vec2 point) const { return Rect{{x, y}, {width, height}}.contains(point); }

    Box within(const Box& other) const {
        const float left = std::max(x, other.x);
        const float top = std::max(y, other.y);
        return {left, top, std::min(right(), other.right()) - left, std::min(bottom(), other.bottom()) - top};
    }
};

struct Word {
    std::string text;
    Ref<Font> font;
    float size = 0;
    /// From the top of the word's box.
    float baseline = 0;
};

/// One stroke of a page: a word, an image, or else a box filled with its colour.
struct Mark {
    Box box;
    Box clip;
    Color color{};
    float opacity = 1;
    Ref<const Texture> image{};
    std::optional<Word> word{};
};

struct Link {
    Box box;
    Url target;
};

/// A page that is laid out: all that is needed to draw it and to follow its links.
struct Page {
    Size size;
    Color background = White;
    /// Back to front.
    std::vector<Mark> marks;
    std::vector<Link> links;
    /// The top of each element that has an id.
    std::map<std::string, float> anchors;
};

} // namespace engine::web
