/*
 * Splits text into lines, measures them through the subclass and sizes the node to fit. The
 * subclass must have its font ready before it calls setText.
 */
#include "engine/ui/Label.h"

#include <algorithm>
#include <sstream>

namespace engine {

void Label::setText(const std::string& text) {
    if (text == m_text)
        return;
    m_text = text;
    m_lines.clear();
    float width = 0;
    std::istringstream stream(text);
    // "a\n\nb" gives three lines, but a final "\n" adds none.
    for (std::string line; std::getline(stream, line);) {
        std::erase(line, '\t'); // A font would draw it as an empty box.
        m_lines.push_back({line, lineWidth(line)});
        width = std::max(width, m_lines.back().width);
    }
    setSize({width, lineHeight() * static_cast<float>(m_lines.size())});
    textChanged();
}

Vec2 Label::lineOrigin(std::size_t index) const {
    const float spare = size().width - m_lines[index].width;
    const float x = align == Align::Left ? 0 : align == Align::Centre ? spare / 2 : spare;
    return {x, size().height - lineHeight() * static_cast<float>(index + 1)};
}

} // namespace engine
