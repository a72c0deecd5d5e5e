#include "engine/web/TreeDepth.h"

#include "engine/web/Markup.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::web {
namespace {

constexpr std::string_view Whitespace = " \t\n\r\f";
/// How far down the open elements one that a start tag ends implicitly is looked for.
constexpr std::size_t ImplicitReach = 64;

bool among(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool isVoid(std::string_view name) {
    return among(name, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img", "input",
                        "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

/// Elements whose content is text up to their end tag.
bool holdsRawText(std::string_view name) {
    return among(name, {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes", "noscript",
                        "plaintext"});
}

bool closesParagraph(std::string_view name) {
    return among(name, {"address", "article", "aside",    "blockquote", "center", "details", "dialog", "dir",
                        "div",     "dl",      "fieldset", "figcaption", "figure", "footer",  "form",   "h1",
                        "h2",      "h3",      "h4",       "h5",         "h6",     "header",  "hgroup", "hr",
                        "li",      "dd",      "dt",       "main",       "menu",   "nav",     "ol",     "p",
                        "pre",     "section", "summary",  "table",      "ul"});
}

bool isHeading(std::string_view name) {
    return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
}

/// Follows the nesting of a page's elements closely enough to know its depth: what the parser closes by itself,
/// such as a paragraph that a block ends, is closed here too.
class Nesting {
public:
    Nesting(const std::string& page, int maxDepth) : m_page(page), m_maxDepth(static_cast<std::size_t>(maxDepth)) {}

    std::string run() {
        std::size_t copied = 0;
        for (std::size_t at = 0; (at = m_page.find('<', at)) != std::string::npos;) {
            const std::size_t end = tagEnd(at);
            if (end == std::string::npos)
                break;
            const std::string_view tag = std::string_view(m_page).substr(at, end - at);
            const bool closing = tag.size() > 2 && tag[1] == '/';
            const std::string name = tagName(tag.substr(closing ? 2 : 1));
            if (name.empty()) {
                at = end;
                continue;
            }
            m_out.append(m_page, copied, at - copied);
            copied = end;
            if (closing)
                endTag(name, tag);
            else
                startTag(name, tag);
            at = end;
            if (!closing && holdsRawText(name)) {
                const std::size_t close = findIgnoringCase(m_page, "</" + name, end);
                at = close == std::string::npos ? m_page.size() : close;
            }
        }
        m_out.append(m_page, copied);
        return std::move(m_out);
    }

private:
    struct Open {
        std::string name;
        /// Closed already in what is written, where it would have nested too deep.
        bool closedEarly = false;
    };

    /// Just past the markup that begins here: a tag, a comment, a doctype.
    std::size_t tagEnd(std::size_t at) const {
        if (m_page.compare(at, 4, "<!--") == 0) {
            const std::size_t close = m_page.find("-->", at + 4);
            return close == std::string::npos ? std::string::npos : close + 3;
        }
        // A quote opens a value only just after its "=".
        bool value = false;
        for (std::size_t i = at + 1; i < m_page.size(); ++i) {
            const char character = m_page[i];
            if (character == '>')
                return i + 1;
            if (value && (character == '"' || character == '\'')) {
                const std::size_t close = m_page.find(character, i + 1);
                if (close == std::string::npos)
                    return std::string::npos;
                i = close;
                value = false;
            } else if (character == '=') {
                value = true;
            } else if (Whitespace.find(character) == std::string_view::npos) {
                value = false;
            }
        }
        return std::string::npos;
    }

    static std::string tagName(std::string_view text) {
        if (text.empty() || !((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z')))
            return {};
        return lowerCase(text.substr(0, std::min(text.find_first_of(" \t\n\r\f/>"), text.size())));
    }

    std::size_t depth() const {
        // The html and body elements that every page has.
        return m_written.size() + 2;
    }

    bool inForeignContent() const { return m_count.contains("svg") || m_count.contains("math"); }

    void push(const std::string& name) {
        m_open.push_back({name});
        m_written.push_back(m_open.size() - 1);
        ++m_count[name];
    }

    /// Forgets the open elements from this one up, as the parser does when it closes them.
    void popTo(std::size_t index) {
        while (m_open.size() > index) {
            if (!m_written.empty() && m_written.back() == m_open.size() - 1)
                m_written.pop_back();
            if (--m_count[m_open.back().name] == 0)
                m_count.erase(m_open.back().name);
            m_open.pop_back();
        }
    }

    /// The nearest open element with one of these names, if none of the boundaries stands between.
    std::optional<std::size_t> nearest(std::initializer_list<std::string_view> names,
                                       std::initializer_list<std::string_view> boundaries) const {
        for (std::size_t i = m_open.size(), seen = 0; i-- > 0 && seen++ < ImplicitReach;) {
            if (among(m_open[i].name, names))
                return i;
            if (among(m_open[i].name, boundaries))
                return std::nullopt;
        }
        return std::nullopt;
    }

    void closeImplicitly(const std::string& name) {
        std::optional<std::size_t> closed;
        if (name == "li")
            closed = nearest({"li"}, {"ul", "ol", "menu", "table", "td", "th"});
        else if (name == "dt" || name == "dd")
            closed = nearest({"dt", "dd"}, {"dl", "table", "td", "th"});
        else if (name == "td" || name == "th")
            closed = nearest({"td", "th"}, {"table"});
        else if (name == "tr")
            closed = nearest({"tr"}, {"table"});
        else if (among(name, {"thead", "tbody", "tfoot"}))
            closed = nearest({"thead", "tbody", "tfoot"}, {"table"});
        else if (name == "option" && !m_open.empty() && m_open.back().name == "option")
            closed = m_open.size() - 1;
        if (closed)
            popTo(*closed);
        if (closesParagraph(name))
            if (const auto paragraph = nearest({"p"}, {"button", "table", "td", "th", "caption", "object"}))
                popTo(*paragraph);
        if (isHeading(name) && !m_open.empty() && isHeading(m_open.back().name))
            popTo(m_open.size() - 1);
        // Rows and cells straight in a table stand in the row group and row that the parser makes for them.
        const auto top = [&] { return m_open.empty() ? std::string_view{} : std::string_view(m_open.back().name); };
        if ((name == "tr" || name == "td" || name == "th") && top() == "table")
            push("tbody");
        if ((name == "td" || name == "th") && among(top(), {"tbody", "thead", "tfoot"}))
            push("tr");
    }

    void startTag(const std::string& name, std::string_view tag) {
        if (among(name, {"html", "head", "body"}) || isVoid(name) ||
            (inForeignContent() && tag.size() > 2 && tag[tag.size() - 2] == '/')) {
            m_out += tag;
            return;
        }
        closeImplicitly(name);
        if (depth() >= m_maxDepth && !m_written.empty()) {
            Open& deepest = m_open[m_written.back()];
            m_out += "</" + deepest.name + ">";
            deepest.closedEarly = true;
            m_written.pop_back();
        }
        m_out += tag;
        push(name);
    }

    void endTag(const std::string& name, std::string_view tag) {
        if (!m_count.contains(name)) {
            m_out += tag;
            return;
        }
        std::size_t index = m_open.size();
        while (m_open[--index].name != name) {
        }
        if (m_open[index].closedEarly) {
            // It is closed already: what it held and is still open closes with it.
            for (std::size_t i = m_written.size(); i-- > 0 && m_written[i] > index;)
                m_out += "</" + m_open[m_written[i]].name + ">";
        } else {
            m_out += tag;
        }
        popTo(index);
    }

    const std::string& m_page;
    std::size_t m_maxDepth;
    std::string m_out;
    std::vector<Open> m_open;
    /// Which of the open elements are open in what is written, outermost first.
    std::vector<std::size_t> m_written;
    std::unordered_map<std::string, int> m_count;
};

} // namespace

std::string withDepthCapped(const std::string& page, int maxDepth) {
    return Nesting(page, maxDepth).run();
}

} // namespace engine::web
