/*
 * Turns the presentational attributes of old HTML, such as align, bgcolor and cellpadding, into
 * CSS declarations, and makes the litehtml elements for tags that carry them. presentationalHints
 * picks a helper by tag; the helpers parse attribute texts and gather declarations in one Hints,
 * whose list is then handed over. Cells look up to their table, links to the body and tables to
 * their ancestors, so an element must be in its tree by then. hintedElement wraps litehtml's
 * classes in Hinted, and Table also puts header and footer rows in their places.
 */
#include "engine/web/Hints.h"

#include "engine/web/Markup.h"

#include <fmt/core.h>
#include <litehtml/el_anchor.h>
#include <litehtml/el_body.h>
#include <litehtml/el_div.h>
#include <litehtml/el_font.h>
#include <litehtml/el_para.h>
#include <litehtml/el_table.h>
#include <litehtml/el_td.h>
#include <litehtml/el_tr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace engine::web {
namespace {

constexpr std::string_view Whitespace = " \t\n\r\f";

// A missing attribute and an empty one both give an empty view, so where mere presence counts,
// callers ask has as well.
std::string_view attribute(const litehtml::element& element, const char* name) {
    const char* value = element.get_attr(name);
    return value ? value : std::string_view{};
}

bool has(const litehtml::element& element, const char* name) {
    return element.get_attr(name) != nullptr;
}

bool is(const litehtml::element& element, std::string_view tag) {
    const char* name = element.get_tagName();
    return name && lowerCase(name) == tag;
}

std::string keyword(const litehtml::element& element, const char* name) {
    return lowerCase(trimmed(attribute(element, name)));
}

/// The HTML standard's rules for parsing non-negative integers.
std::optional<long long> nonNegativeInteger(std::string_view text) {
    text.remove_prefix(std::min(text.find_first_not_of(Whitespace), text.size()));
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    long long value = 0;
    // Reading stops at the first character that is not a digit and keeps what came before, so
    // "12px" gives 12.
    for (const char digit : text) {
        if (digit < '0' || digit > '9')
            break;
        // Past any length that a page could use; a larger one stays large.
        value = std::min(value * 10 + (digit - '0'), 1'000'000'000LL);
    }
    return value;
}

/// The rules for parsing dimension values, as CSS: pixels, or a share with "%". Zero is none where it is ignored.
std::optional<std::string> dimension(std::string_view text, bool ignoringZero = false) {
    text.remove_prefix(std::min(text.find_first_not_of(Whitespace), text.size()));
    // The result is 0 when the text does not start with a digit, as in ".5" or "-3", which is
    // refused. Digits alone give npos, which is cut to the length further down.
    std::size_t end = text.find_first_not_of("0123456789");
    if (end == 0 || text.empty())
        return std::nullopt;
    end = std::min(end, text.size());
    // "12.5%" stays "12.5%", but "50 %" becomes "50px", since the sign has to follow the number at
    // once.
    if (end < text.size() && text[end] == '.')
        end = std::min(text.find_first_not_of("0123456789", end + 1), text.size());
    // strtod needs a terminated string, hence the copy. It holds only the digits and dot found
    // above, so in "1e5" the exponent is not read and the value is 1.
    const double value = std::min(std::strtod(std::string(text.substr(0, end)).c_str(), nullptr), 1e9);
    if (ignoringZero && value == 0)
        return std::nullopt;
    return fmt::format("{}{}", value, end < text.size() && text[end] == '%' ? "%" : "px");
}

int hexDigit(char digit) {
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    // Setting this bit turns A to F into lower case and makes no other character into one of those
    // letters.
    digit = static_cast<char>(digit | 0x20);
    return digit >= 'a' && digit <= 'f' ? digit - 'a' + 10 : -1;
}

/// The rules for parsing a legacy colour value, which make a colour of almost any text: "ff0000" and even "red!" read.
std::optional<std::string> legacyColor(std::string_view text) {
    const std::string input = trimmed(text);
    if (input.empty() || lowerCase(input) == "transparent")
        return std::nullopt;
    if (!litehtml::web_color::resolve_name(input.c_str(), nullptr).empty())
        return input;
    // The short form passes as it stands. Without the '#', "fff" goes on through the steps below,
    // where each part has one digit, and gives "#0f0f0f".
    if (input.size() == 4 && input[0] == '#' &&
        std::all_of(input.begin() + 1, input.end(), [](char digit) { return hexDigit(digit) >= 0; }))
        return input;

    // Characters outside the basic plane count as two; the rest that are not hex digits become zeros.
    std::string digits;
    for (std::size_t i = input[0] == '#' ? 1 : 0; i < input.size() && digits.size() < 128; ++i) {
        // In UTF-8 the first byte stands for the whole character and the bytes from 0x80 to 0xBF
        // that follow it add nothing, so a letter of two or three bytes makes one zero.
        const auto byte = static_cast<unsigned char>(input[i]);
        if (byte >= 0xF0)
            digits += "00";
        else if (byte < 0x80 || byte >= 0xC0)
            digits += hexDigit(input[i]) >= 0 ? input[i] : '0';
    }
    // Pads even when nothing follows a '#', so that there are three equal parts. "red!" has become
    // "0ed0" and is now "0ed000"; its parts "0e", "d0" and "00" give #0ed000.
    while (digits.empty() || digits.size() % 3 != 0)
        digits += '0';
    std::size_t length = digits.size() / 3;
    std::array<std::string, 3> parts{digits.substr(0, length), digits.substr(length, length),
                                     digits.substr(2 * length, length)};
    // Of parts longer than eight digits, only the last eight count.
    if (length > 8) {
        for (auto& part : parts)
            part.erase(0, length - 8);
        length = 8;
    }
    // A leading zero goes only when all three parts have one, so that they keep their scale to one
    // another: "001002003" shortens to 01, 02 and 03. Two digits always remain.
    while (length > 2 && std::ranges::all_of(parts, [](const std::string& part) { return part[0] == '0'; })) {
        for (auto& part : parts)
            part.erase(0, 1);
        --length;
    }
    // The first two digits carry the most weight: "123456789" gives 12, 45 and 78. A part of one
    // digit keeps its length, as resize would fill it up with a null character, which hexDigit
    // does not read.
    for (auto& part : parts)
        part.resize(std::min<std::size_t>(length, 2));
    const auto channel = [](const std::string& part) {
        int value = 0;
        for (const char digit : part)
            value = value * 16 + hexDigit(digit);
        return value;
    };
    return fmt::format("#{:02x}{:02x}{:02x}", channel(parts[0]), channel(parts[1]), channel(parts[2]));
}

/// A URL in a CSS string, whatever quotes it holds.
std::string cssUrl(std::string_view url) {
    std::string quoted = "url(\"";
    // Quotes and backslashes are escaped so that they do not end or change the string. Line breaks
    // are dropped, because a bare one makes a CSS string invalid and the declaration with it.
    for (const char character : url)
        if (character == '"' || character == '\\')
            quoted += fmt::format("\\{}", character);
        else if (character != '\n' && character != '\r' && character != '\f')
            quoted += character;
    return quoted + "\")";
}

// Keeps declarations in the order in which they are added. A property may be added twice, as
// hrHints does with border widths, and then the later one is meant to hold.
class Hints {
public:
    void set(std::string name, std::string value) { m_declarations.emplace_back(std::move(name), std::move(value)); }

    // Builds the long name for each side: "border" and "-width" give "border-top-width" and so on,
    // "padding" and "" give "padding-top".
    void sides(const char* before, const char* after, const std::string& value) {
        for (const char* side : {"top", "right", "bottom", "left"})
            set(fmt::format("{}-{}{}", before, side, after), value);
    }

    void ifSome(const char* name, const std::optional<std::string>& value) {
        if (value)
            set(name, *value);
    }

    // Moves the list out, so this comes last in the life of an object.
    Declarations take() { return std::move(m_declarations); }

private:
    Declarations m_declarations;
};

/// For a cell, a row or a row group: its table, as the HTML table model links them.
const litehtml::element* tableOf(const litehtml::element& element) {
    std::shared_ptr<const litehtml::element> parent = element.parent();
    // Three steps are enough for a cell in a row in a row group. The nearest table wins, so a cell
    // of a nested table never gets the outer one. The pointer returned does not own the table,
    // which lives as long as its tree holds it.
    for (int up = 0; parent && up < 3; ++up, parent = parent->parent())
        if (is(*parent, "table"))
            return parent.get();
    return nullptr;
}

/// Whether a table is a cell's parent, grandparent through a row, or great-grandparent through a row group, which is
/// where the rules for a table's borders reach.
bool ruledBy(const litehtml::element& cell, const litehtml::element& table) {
    const auto row = cell.parent();
    if (!row || !is(*row, "tr"))
        return false;
    const auto above = row->parent();
    // Compares identity, not tag, so the row must hang from this very table.
    if (above.get() == &table)
        return true;
    return above && (is(*above, "tbody") || is(*above, "thead") || is(*above, "tfoot")) &&
           above->parent().get() == &table;
}

/// A table border that is not zero: one that does not parse counts, as one pixel.
bool bordered(const litehtml::element& table) {
    // A table without the attribute has no border, border="0" has none either, and a bare border
    // counts as 1.
    return has(table, "border") && nonNegativeInteger(attribute(table, "border")).value_or(1) != 0;
}

/// What "align" says of text, in the words of text-align.
std::optional<std::string> textAlign(std::string_view align) {
    // The keys are in lower case, so the word has to come through keyword first. A missing
    // attribute arrives as an empty word and finds nothing.
    static const std::map<std::string_view, std::string_view> words{
        {"left", "left"}, {"right", "right"}, {"center", "center"}, {"middle", "center"}, {"justify", "justify"}};
    const auto found = words.find(align);
    return found != words.end() ? std::optional<std::string>(found->second) : std::nullopt;
}

/// Center, or a div or a table's part with an align attribute, moves tables inside it too, up to the next that says.
std::optional<std::string> alignedBy(const litehtml::element& element) {
    // The nearest ancestor that says something decides. A div or table part without an align
    // attribute is passed over.
    for (auto parent = element.parent(); parent; parent = parent->parent()) {
        if (is(*parent, "center"))
            return "center";
        const bool aligns = std::ranges::any_of(std::array{"div", "thead", "tbody", "tfoot", "tr", "td", "th"},
                                                [&](const char* tag) { return is(*parent, tag); });
        // An align with an unknown word still ends the search, as "left", so a center element
        // further out no longer reaches the table.
        if (aligns && has(*parent, "align"))
            return textAlign(keyword(*parent, "align")).value_or("left");
    }
    return std::nullopt;
}

void tableHints(const litehtml::element& table, Hints& hints) {
    const std::string align = keyword(table, "align");
    if (align == "left" || align == "right")
        hints.set("float", align);
    // The table's own attribute comes first: "center" centres it, and any other value, even an
    // unknown one, keeps the ancestors from being asked.
    const std::string aligned = align == "center" ? "center" : has(table, "align") ? "" : alignedBy(table).value_or("");
    // An automatic left margin alone pushes the table to the right; with the right margin
    // automatic too, it is centred. "right" can only come from an ancestor here, as the table's
    // own makes it float.
    if (aligned == "center" || aligned == "right")
        hints.set("margin-left", "auto");
    if (aligned == "center")
        hints.set("margin-right", "auto");
    // border="0" still sets a width of 0px, but no style. A value that does not parse gives 1px,
    // which agrees with what bordered tells the cells.
    if (has(table, "border")) {
        const auto width = nonNegativeInteger(attribute(table, "border")).value_or(1);
        hints.sides("border", "-width", fmt::format("{}px", width));
        if (width != 0)
            hints.sides("border", "-style", "outset");
    }
    // Tests whether a number was read, not whether it is zero, so cellspacing="0" does set a
    // spacing of 0px.
    if (const auto spacing = nonNegativeInteger(attribute(table, "cellspacing")))
        hints.set("border-spacing", fmt::format("{}px", *spacing));
    // A width of zero is ignored, so the table keeps its automatic width, while a height of zero
    // is passed on as 0px.
    hints.ifSome("width", dimension(attribute(table, "width"), true));
    hints.ifSome("height", dimension(attribute(table, "height")));
}

/// What rows, row groups and cells share.
void tablePartHints(const litehtml::element& part, Hints& hints) {
    hints.ifSome("text-align", textAlign(keyword(part, "align")));
    // textAlign does not know this word and has added nothing for it, so there is no second
    // declaration to compete with.
    if (keyword(part, "align") == "absmiddle")
        hints.set("text-align", "center");
    const std::string valign = keyword(part, "valign");
    if (valign == "top" || valign == "middle" || valign == "bottom" || valign == "baseline")
        hints.set("vertical-align", valign);
}

void cellHints(const litehtml::element& cell, Hints& hints) {
    tablePartHints(cell, hints);
    hints.ifSome("width", dimension(attribute(cell, "width"), true));
    hints.ifSome("height", dimension(attribute(cell, "height"), true));
    if (has(cell, "nowrap"))
        hints.set("white-space", "nowrap");
    const litehtml::element* table = tableOf(cell);
    if (!table)
        return;
    // The attribute stands on the table but pads its cells, so each cell looks it up there.
    if (const auto padding = nonNegativeInteger(attribute(*table, "cellpadding")))
        hints.sides("padding", "", fmt::format("{}px", *padding));
    // The cell's border is one pixel however thick the table's is: border="5" gives the table 5px
    // and each of its cells 1px.
    if (bordered(*table) && ruledBy(cell, *table)) {
        hints.sides("border", "-width", "1px");
        hints.sides("border", "-style", "inset");
        hints.sides("border", "-color", "inherit");
    }
}

/// The rules for parsing a legacy font size.
std::optional<std::string> legacyFontSize(std::string_view text) {
    text.remove_prefix(std::min(text.find_first_not_of(Whitespace), text.size()));
    const char mode = !text.empty() && (text.front() == '+' || text.front() == '-') ? text.front() : '\0';
    if (mode)
        text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    // The check above has made sure of a digit, so there is a value to take. It is capped at a
    // thousand million, so adding or subtracting 3 cannot overflow.
    long long value = *nonNegativeInteger(text);
    // A sign counts from size 3: "+1" is 4, which is "large", and "-1" is 2, "small". "-5" comes
    // to -2, which is raised to 1, "x-small", so the index stays in the array.
    value = mode == '+' ? value + 3 : mode == '-' ? 3 - value : value;
    static constexpr std::array<const char*, 7> Sizes{"x-small", "small",    "medium", "large",
                                                      "x-large", "xx-large", "48px"};
    return Sizes[std::clamp(value, 1LL, 7LL) - 1];
}

void hrHints(const litehtml::element& rule, Hints& hints) {
    const std::string align = keyword(rule, "align");
    if (align == "left" || align == "right" || align == "center") {
        // The margin on the side that the rule leans to is zero and the other takes up the free
        // space; for "center" both are automatic and share it.
        hints.set("margin-left", align == "left" ? "0" : "auto");
        hints.set("margin-right", align == "right" ? "0" : "auto");
    }
    // Presence is enough: a color that does not parse still makes the rule solid.
    const bool solid = has(rule, "color") || has(rule, "noshade");
    if (solid) {
        hints.sides("border", "-style", "solid");
        hints.sides("border", "-width", "1px");
    }
    // A solid rule is all border, so half the size goes above and half below: size 5 gives 2.5px
    // each, added after the 1px so that it can override it. Otherwise two pixels of the size are
    // left to the upper and lower borders, and size 5 gives a height of 3px. At size 1 the lower
    // border goes instead.
    if (const auto size = nonNegativeInteger(attribute(rule, "size"))) {
        if (solid)
            hints.sides("border", "-width", fmt::format("{}px", static_cast<double>(*size) / 2));
        else if (*size == 1)
            hints.set("border-bottom-width", "0");
        else if (*size > 1)
            hints.set("height", fmt::format("{}px", *size - 2));
    }
    hints.ifSome("width", dimension(attribute(rule, "width")));
    if (const auto color = legacyColor(attribute(rule, "color"))) {
        hints.set("color", *color);
        // Our default rule names its border's colour, which a browser's takes from the text.
        hints.sides("border", "-color", *color);
    }
}

void imageHints(const litehtml::element& image, Hints& hints) {
    static const std::map<std::string_view, std::pair<const char*, const char*>> aligns{
        {"left", {"float", "left"}},
        {"right", {"float", "right"}},
        {"top", {"vertical-align", "top"}},
        {"baseline", {"vertical-align", "baseline"}},
        {"texttop", {"vertical-align", "text-top"}},
        {"absmiddle", {"vertical-align", "middle"}},
        {"abscenter", {"vertical-align", "middle"}},
        {"bottom", {"vertical-align", "bottom"}},
        {"middle", {"vertical-align", "middle"}},
        {"center", {"vertical-align", "middle"}},
    };
    // Only "left" and "right" make the image float; the other words place it on its line, and an
    // unknown one adds nothing.
    if (const auto found = aligns.find(keyword(image, "align")); found != aligns.end())
        hints.set(found->second.first, found->second.second);
    if (const auto space = dimension(attribute(image, "hspace"))) {
        hints.set("margin-left", *space);
        hints.set("margin-right", *space);
    }
    if (const auto space = dimension(attribute(image, "vspace"))) {
        hints.set("margin-top", *space);
        hints.set("margin-bottom", *space);
    }
    // A border that does not parse, or is zero, adds nothing here, unlike a table's, where one
    // that does not parse counts as 1.
    if (const auto border = nonNegativeInteger(attribute(image, "border")); border && *border > 0) {
        hints.sides("border", "-width", fmt::format("{}px", *border));
        hints.sides("border", "-style", "solid");
    }
}

} // namespace

Declarations presentationalHints(const litehtml::element& element) {
    Hints hints;
    // An element without a tag name gets an empty one, which matches no branch, so its list comes
    // back empty.
    const std::string tag = lowerCase(element.get_tagName() ? element.get_tagName() : "");
    // An attribute that is missing or gives no colour adds no declaration, so the property is left
    // to the style sheets.
    const auto color = [&](const char* property, const char* name) {
        hints.ifSome(property, legacyColor(attribute(element, name)));
    };
    const auto tablePart = std::array{"table", "thead", "tbody", "tfoot", "tr", "td", "th"};
    if (std::ranges::find(tablePart, tag) != tablePart.end() || tag == "body") {
        color("background-color", "bgcolor");
        if (const std::string_view image = trimmed(attribute(element, "background")); !image.empty())
            hints.set("background-image", cssUrl(image));
    }

    if (tag == "table")
        tableHints(element, hints);
    else if (tag == "td" || tag == "th")
        cellHints(element, hints);
    else if (tag == "tr" || tag == "thead" || tag == "tbody" || tag == "tfoot")
        tablePartHints(element, hints);
    else if (tag == "body")
        color("color", "text");
    else if (tag == "center")
        hints.set("text-align", "center");
    else if (tag == "div" || tag == "p" || (tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6'))
        hints.ifSome("text-align", textAlign(keyword(element, "align")));
    else if (tag == "font") {
        color("color", "color");
        if (has(element, "face"))
            hints.set("font-family", std::string(attribute(element, "face")));
        hints.ifSome("font-size", legacyFontSize(attribute(element, "size")));
    } else if (tag == "hr")
        hrHints(element, hints);
    else if (tag == "img")
        imageHints(element, hints);
    else if (tag == "a" && has(element, "href"))
        for (auto parent = element.parent(); parent; parent = parent->parent())
            if (is(*parent, "body")) {
                // The nearest body decides and the climb ends there, with or without a link
                // colour. Anchors without href are no links and never get this far.
                hints.ifSome("color", legacyColor(attribute(*parent, "link")));
                break;
            }
    return hints.take();
}

namespace {

/// A table whose header and footer rows show, first and last. litehtml lays out only row groups: it wraps the others in
/// anonymous ones whose rows it never finds, so they become row groups in the places that CSS gives them.
class Table : public litehtml::el_table {
public:
    using el_table::el_table;

    void parse_styles(bool isReparse) override {
        // The base class goes first, because the loop below reads the display of each child, which
        // comes from its styles.
        el_table::parse_styles(isReparse);
        // The moves belong to the first pass alone; by a later one the groups are already in place
        // and shown as row groups.
        if (isReparse)
            return;
        litehtml::element::ptr header;
        litehtml::element::ptr footer;
        for (const auto& child : m_children) {
            const auto display = child->get_display();
            if (display != litehtml::display_table_header_group && display != litehtml::display_table_footer_group)
                continue;
            // Only the first of each kind is one; the rest stay where they are.
            auto& first = display == litehtml::display_table_header_group ? header : footer;
            if (!first)
                first = child;
            // Done for every header and footer group, not just the first of each. The added style
            // takes effect only when the child parses its styles again. The children are moved
            // after the loop, since reordering the list during it could skip some or visit them
            // twice.
            child->add_style("display: table-row-group", "");
            child->parse_styles(true);
        }
        // Rotating moves one child and keeps the order of the others. From footer, header, body,
        // this gives header, footer, body, and the next step header, body, footer. The footer is
        // looked up only then, because its place may have shifted.
        if (header)
            std::rotate(m_children.begin(), std::ranges::find(m_children, header),
                        std::ranges::find(m_children, header) + 1);
        if (footer)
            std::rotate(std::ranges::find(m_children, footer), std::ranges::find(m_children, footer) + 1,
                        m_children.end());
    }
};

// Gives every class the same signature, so that the map below can hold plain function pointers.
template <class Element>
litehtml::element::ptr make(const litehtml::document::ptr& document) {
    return std::make_shared<Hinted<Element>>(document);
}

} // namespace

litehtml::element::ptr hintedElement(std::string_view tag, const litehtml::document::ptr& document) {
    using Maker = litehtml::element::ptr (*)(const litehtml::document::ptr&);
    // The same classes that litehtml would make, so that each keeps what it does.
    static const std::map<std::string_view, Maker> makers{
        {"table", make<Table>},
        {"td", make<litehtml::el_td>},
        {"th", make<litehtml::el_td>},
        {"tr", make<litehtml::el_tr>},
        {"thead", make<litehtml::html_tag>},
        {"tbody", make<litehtml::html_tag>},
        {"tfoot", make<litehtml::html_tag>},
        {"body", make<litehtml::el_body>},
        {"center", make<litehtml::html_tag>},
        {"div", make<litehtml::el_div>},
        {"p", make<litehtml::el_para>},
        {"h1", make<litehtml::html_tag>},
        {"h2", make<litehtml::html_tag>},
        {"h3", make<litehtml::html_tag>},
        {"h4", make<litehtml::html_tag>},
        {"h5", make<litehtml::html_tag>},
        {"h6", make<litehtml::html_tag>},
        {"font", make<litehtml::el_font>},
        {"hr", make<litehtml::html_tag>},
        {"a", make<litehtml::el_anchor>},
    };
    // The match is exact and the keys are in lower case. A tag that is not in the map gives null,
    // so the caller has to be ready for no element.
    const auto found = makers.find(tag);
    return found != makers.end() ? found->second(document) : nullptr;
}

} // namespace engine::web
