#pragma once

#include "engine/scene/Node.h"

#include <string>

namespace engine {

enum class Align { Left, Centre, Right };

/// UTF-8 text in the node's colour, as large as its text. Lines break at "\n" and nowhere else.
class Label : public Node {
public:
    /// How the lines stand against one another.
    Align align = Align::Left;

    const std::string& text() const { return m_text; }
    void setText(const std::string& text);

protected:
    struct Line {
        std::string text;
        float width = 0;
    };

    const std::vector<Line>& lines() const { return m_lines; }
    /// The bottom left corner of a line's box.
    Vec2 lineOrigin(std::size_t index) const;

    virtual float lineWidth(const std::string& line) const = 0;
    virtual float lineHeight() const = 0;
    virtual void textChanged() {}

private:
    std::string m_text;
    std::vector<Line> m_lines;
};

} // namespace engine
