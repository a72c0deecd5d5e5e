#pragma once

#include "engine/Geometry.h"
#include "engine/gfx/Bitmap.h"
#include "engine/gfx/Color.h"

#include <algorithm>
#include <optional>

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
    std::string text{};
    /// Which of the medium's fonts.
    std::size_t font = 0;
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
    /// Which of the page's images.
    std::optional<std::size_t> image{};
    Word word{};

    bool isWord() const { return !word.text.empty(); }
};

struct Place {
    Box box;
    std::string name;
};

/// A page that is laid out: all that is needed to draw it and to follow its links.
struct Page {
    Size size;
    Color background = White;
    std::vector<Bitmap> images;
    /// Back to front.
    std::vector<Mark> marks;
    /// Named by their whole address.
    std::vector<Place> links;
    /// The elements that have an id.
    std::vector<Place> anchors;
};

/// A page as bytes and back again, for the way between two processes of one program.
std::string pack(Page page);
Page unpack(std::string_view bytes);

} // namespace engine::web
