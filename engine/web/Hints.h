#pragma once

#include <litehtml/litehtml.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::web {

/// CSS longhands, each with its value.
using Declarations = std::vector<std::pair<std::string, std::string>>;

/// The styles that an element's presentational attributes (bgcolor, align, a table's border, ...) give it, as the HTML
/// standard's rendering section maps them. Cells also take theirs from their table, and links from the body.
Declarations presentationalHints(const litehtml::element& element);

/// An element that takes its presentational hints where a browser's cascade puts them: above the default styles and
/// below every rule of the page, even once litehtml recomputes its styles, which drops whatever attributes gave.
template <class Element>
class Hinted : public Element {
public:
    using Element::Element;

    void parse_attributes() override {
        Element::parse_attributes();
        // The default styles are in, the page's rules not yet. What litehtml itself made of the attributes goes
        // when it recomputes styles, so ours are all that stay.
        m_defaultRules = this->m_used_styles.size();
        m_hints = presentationalHints(*this);
        apply(false);
    }

    void refresh_styles() override {
        Element::refresh_styles();
        apply(true);
    }

private:
    void apply(bool underPageRules) {
        if (m_hints.empty())
            return;
        litehtml::style page;
        if (underPageRules)
            for (std::size_t i = m_defaultRules; i < this->m_used_styles.size(); ++i)
                if (const auto& used = this->m_used_styles[i]; used->m_used)
                    page.add(used->m_selector->m_style.c_str(), nullptr, this);
        for (const auto& [name, value] : m_hints)
            if (!page.get_property(name.c_str()))
                this->m_style.add_property(name.c_str(), value.c_str(), nullptr, false, this);
    }

    std::size_t m_defaultRules = 0;
    Declarations m_hints;
};

/// An element for a tag whose attributes or layout need more than litehtml's own; nothing for the rest.
litehtml::element::ptr hintedElement(std::string_view tag, const litehtml::document::ptr& document);

} // namespace engine::web
