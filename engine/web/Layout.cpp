#include "engine/web/Layout.h"

#include "engine/web/Charset.h"
#include "engine/web/Colors.h"
#include "engine/web/DocumentMode.h"
#include "engine/web/Markup.h"
#include "engine/web/PagePainter.h"
#include "engine/web/StyleSheet.h"
#include "engine/web/TreeDepth.h"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine::web {
namespace {

/// Long manuals come in one page, and take about a second for each half MiB to lay out.
constexpr std::size_t MaxPageBytes = 4 << 20;
/// Anything further right is cut off, so that scaling to fit leaves the rest readable.
constexpr int MaxPageWidth = 4096;
/// In pixels, about where browsers stop.
constexpr int MaxLength = 1 << 25;
constexpr float UnitSample = 100;

/// litehtml brings no styles of its own.
constexpr const char* DefaultStyles = R"(
    html, body, div, p, h1, h2, h3, h4, h5, h6, ul, ol, dl, dt, dd, pre, hr, blockquote, center, figure, figcaption,
    header, footer, main, nav, section, article, aside, form { display: block }
    head, title, meta, link, style, script, template { display: none }
    body { margin: 8px }
    p, ul, ol, dl, pre, blockquote, figure { margin-top: 1em; margin-bottom: 1em }
    h1, h2, h3, h4, h5, h6 { margin-top: 0.7em; margin-bottom: 0.7em }
    h1 { font-size: 2em } h2 { font-size: 1.5em } h3 { font-size: 1.17em } small { font-size: 0.83em }
    ul, ol, dd, blockquote { padding-left: 40px }
    li { display: list-item } ul { list-style-type: disc } ol { list-style-type: decimal }
    a[href] { color: #1a4fd6; text-decoration: underline } u { text-decoration: underline }
    br { display: block } pre { white-space: pre } center, th { text-align: center }
    hr { margin: 0.5em 0; border-top: 1px solid gray }
    img { display: inline-block }
    table { display: table; border-collapse: separate; border-spacing: 2px; border-color: gray }
    thead, tbody, tfoot, tr { border-color: inherit }
    thead { display: table-header-group } tbody { display: table-row-group } tfoot { display: table-footer-group }
    caption { display: table-caption } tr { display: table-row }
    td, th { display: table-cell; padding: 1px; vertical-align: middle }
)";

/// In quirks mode a table starts its text afresh, so that a page centred by <center> keeps its tables' text aligned.
constexpr const char* QuirksStyles = R"(
    table { font-weight: normal; font-style: normal; font-size: medium; line-height: normal; white-space: normal;
            text-align: left }
)";

std::string pageText(const Resource& source) {
    const bool html = source.type.empty() || source.type.find("html") != std::string::npos;
    std::string text = html ? pageTextInUtf8(source.body, source.type) : "";
    if (text.empty() || text.find('\0') != std::string::npos)
        throw LoadError("not a web page");
    return text;
}

/// litehtml reads a page's style elements by itself, so they are adapted in the page's text.
std::string withAdaptedStyles(std::string text) {
    for (auto tag = findTag(text, "style"); tag; tag = findTag(text, "style", tag->end)) {
        const std::size_t end = findIgnoringCase(text, "</style", tag->end);
        if (end == std::string::npos)
            break;
        const std::string sheet = adaptedStyleSheet(std::string_view(text).substr(tag->end, end - tag->end));
        text.replace(tag->end, end - tag->end, sheet);
        tag->end += sheet.size();
    }
    return text;
}

/// litehtml only asks for the language when told of a change, and then only for a document with a media query.
void applyLanguage(const litehtml::document::ptr& document) {
    document->add_media_list(litehtml::media_query_list::create_from_string("all", document));
    document->lang_changed();
}

/// Worked out in floats: litehtml's own sums of hostile lengths can be anywhere in an int.
Box paddingBox(const litehtml::element& element) {
    const Box box = toBox(element.get_placement());
    const litehtml::margins paddings = element.get_paddings();
    const auto left = static_cast<float>(paddings.left);
    const auto top = static_cast<float>(paddings.top);
    return {box.x - left, box.y - top, box.width + left + static_cast<float>(paddings.right),
            box.height + top + static_cast<float>(paddings.bottom)};
}

/// An inline link has no box of its own, so everything inside a link counts as that link.
void collectPlaces(const litehtml::element& element, std::optional<Url> link, const Url& base, Page& page) {
    if (element.get_display() == litehtml::display_none)
        return;
    const Box place = paddingBox(element);
    if (const char* id = element.get_attr("id"))
        page.anchors.push_back({place, id});
    if (const char* href = element.get_attr("href"))
        link = base.resolve(href);
    if (link && element.get_display() != litehtml::display_inline)
        page.links.push_back({place, link->resource() + '#' + link->fragment()});
    for (int i = 0; i < static_cast<int>(element.get_children_count()); ++i)
        collectPlaces(*element.get_child(i), link, base, page);
}

/// One side of a box, by the names of its properties.
struct Side {
    const char* borderColor;
    const char* borderStyle;
    const char* borderWidth;
    const char* padding;
};

constexpr Side Left{"border-left-color", "border-left-style", "border-left-width", "padding-left"};
constexpr Side Right{"border-right-color", "border-right-style", "border-right-width", "padding-right"};
constexpr Side Top{"border-top-color", "border-top-style", "border-top-width", "padding-top"};
constexpr Side Bottom{"border-bottom-color", "border-bottom-style", "border-bottom-width", "padding-bottom"};

/// A length in pixels, held within what a browser lays out, so that a few of them add up without overflow; nothing for
/// a share or for what is not a length.
std::optional<int> pixels(const litehtml::document& document, const char* length, int fontSize) {
    if (!length || !(std::isdigit(static_cast<unsigned char>(*length)) || *length == '.'))
        return std::nullopt;
    litehtml::css_length value;
    value.fromString(length);
    if (value.is_predefined() || value.units() == litehtml::css_units_percentage)
        return std::nullopt;
    // litehtml converts to whole pixels in an int, so it is only asked how long some of the unit is.
    litehtml::css_length sample;
    sample.set_value(UnitSample, value.units());
    const double result = value.val() * (document.cvt_units(sample, fontSize) / static_cast<double>(UnitSample));
    if (std::isnan(result))
        return std::nullopt;
    return static_cast<int>(std::clamp(result, -double{MaxLength}, double{MaxLength}));
}

/// The value of the custom property in "var(--name)" or "var(--name, fallback)" as this element has it.
std::optional<std::string> customProperty(const litehtml::element& element, std::string_view reference) {
    if (!reference.starts_with("var(") || !reference.ends_with(')'))
        return std::nullopt;
    reference = reference.substr(4, reference.size() - 5);
    const std::size_t comma = reference.find(',');
    if (const char* value = element.get_style_property(trimmed(reference.substr(0, comma)).c_str(), true, nullptr))
        return trimmed(value);
    return comma != std::string_view::npos ? std::optional(trimmed(reference.substr(comma + 1))) : std::nullopt;
}

/// Where litehtml computes a style otherwise than a browser, the style that a browser's would give.
std::string browserStyles(litehtml::element& element, const litehtml::document& document) {
    const auto property = [&](const char* name) { return element.get_style_property(name, false, nullptr); };
    const auto is = [](const char* value, std::string_view word) { return value && lowerCase(value) == word; };
    const auto shown = [&](const Side& side) {
        const char* style = property(side.borderStyle);
        return style && !is(style, "none") && !is(style, "hidden");
    };
    const auto hex = [](const litehtml::web_color& color) {
        return fmt::format("#{:02x}{:02x}{:02x}", color.red, color.green, color.blue);
    };
    // litehtml reads a colour from a custom property only where the property came first, and else as black; where it
    // came first, it puts in whatever the property holds. A browser reads it once every rule is in, and takes one whose
    // property is not set, or is no colour, as unset. The style sheets' own colours are readable by now.
    std::string styles;
    std::string current;
    const auto custom = [&](const char* name, const std::string& unset) -> std::optional<std::string> {
        const char* value = property(name);
        const std::string word = value ? lowerCase(trimmed(value)) : "";
        if (!value || word == "currentcolor" || word == "inherit" || word == "initial" || word == "unset" ||
            readColor(word))
            return std::nullopt;
        const auto given = customProperty(element, trimmed(value));
        const auto color = given ? readColor(*given) : std::nullopt;
        const bool currentColor = given && lowerCase(*given) == "currentcolor" && !current.empty();
        const std::string resolved = color ? litehtmlColor(*color) : currentColor ? current : unset;
        if (sameColor(element.get_color(name, false), litehtml::web_color::from_string(resolved.c_str(), nullptr)))
            return std::nullopt;
        styles += fmt::format("{}: {} !important;", name, resolved);
        return resolved;
    };
    const auto parent = element.parent();
    const std::string color = custom("color", hex(parent ? parent->get_color("color", true) : litehtml::web_color()))
                                  .value_or(hex(element.get_color("color", true)));
    current = color;
    const bool customBackground = custom("background-color", "transparent").has_value();

    // Nor does it know currentColor, which is also the colour of a border that names none: the text colour.
    for (const Side& side : {Left, Right, Top, Bottom}) {
        const char* value = property(side.borderColor);
        if (is(value, "currentcolor") || (!value && shown(side)))
            styles += fmt::format("{}: {} !important;", side.borderColor, color);
        else
            custom(side.borderColor, color);
    }
    if (!customBackground && is(property("background-color"), "currentcolor"))
        styles += fmt::format("background-color: {} !important;", color);

    // It takes a border box's height for the height inside its padding, though it reads the width aright.
    const int fontSize = element.get_font_size();
    if (auto height = pixels(document, property("height"), fontSize);
        height && is(property("box-sizing"), "border-box")) {
        int outside = 0;
        for (const Side& side : {Top, Bottom}) {
            // As litehtml reads them, a width given by a keyword or not at all is none.
            const int border = shown(side) ? pixels(document, property(side.borderWidth), fontSize).value_or(0) : 0;
            outside += border + pixels(document, property(side.padding), fontSize).value_or(0);
        }
        if (outside > 0)
            styles += fmt::format("height: {}px !important;", std::max(*height - outside, 0));
    }
    return styles;
}

/// Nor does it read a face's properties through a custom property, which took the bold, italic or monospace away: it
/// leaves the reference, or puts in the property's value without adapting it as the style sheets were. One that is not
/// set leaves the property unset, which for these is what the parent has.
std::string facesThroughCustomProperties(const litehtml::element& element) {
    std::string styles;
    for (const char* name : {"font-family", "font-weight", "font-style"}) {
        const char* value = element.get_style_property(name, false, nullptr);
        if (!value)
            continue;
        const std::string given = trimmed(value);
        const std::string resolved =
            given.starts_with("var(") ? customProperty(element, given).value_or("inherit") : given;
        const std::string declaration = adaptedDeclarations(fmt::format("{}: {}", name, resolved));
        if (declaration != fmt::format("{}: {}", name, given))
            styles += declaration + " !important;";
    }
    return styles;
}

/// `restyle`: an ancestor's face has changed, which this element may inherit.
void applyBrowserStyles(litehtml::element& element, const litehtml::document& document, const PagePainter& painter,
                        bool restyle = false) {
    const auto apply = [&](const std::string& styles, bool anyway) {
        if (!styles.empty())
            element.add_style(styles, "");
        if (!styles.empty() || anyway)
            element.parse_styles(true);
    };
    // The face first, since lengths in its units read it, and lengths before the browser styles, which read them.
    const std::string faces = facesThroughCustomProperties(element);
    apply(faces, restyle);
    apply(lengthsInFaceUnits(element, painter), false);
    apply(browserStyles(element, document), false);
    for (int i = 0; i < static_cast<int>(element.get_children_count()); ++i)
        applyBrowserStyles(*element.get_child(i), document, painter, restyle || !faces.empty());
}

/// A browser drops the spaces that start a line. litehtml drops them too, but only after opening a line for them, and
/// where a space does not fit beside the floats it opens that line below them. A float that follows goes there as well:
/// after a float as wide as its container, one that a negative margin pulls back beside it lands under it, off the
/// page. Only spaces before a float go, since litehtml lets the others set the height of their line.
void dropSpacesBeforeFloatsStartingALine(litehtml::element& element) {
    auto* tag = dynamic_cast<litehtml::html_tag*>(&element);
    if (!tag)
        return;
    const auto isSpace = [](const litehtml::element& child) { return child.is_white_space() && !child.is_break(); };
    const auto outOfFlow = [](const litehtml::element& child) {
        return !child.in_normal_flow() || child.get_element_position() == litehtml::element_position_fixed;
    };
    const bool holdsLines = element.get_display() != litehtml::display_inline;
    bool lineStart = true;
    // Rebuilt at once: removing the spaces one by one takes the square of their number.
    const litehtml::elements_vector children = std::move(tag->children());
    litehtml::elements_vector& kept = tag->children();
    kept.clear();
    std::size_t run = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const litehtml::element& child = *children[i];
        if (isSpace(child) || outOfFlow(child))
            continue;
        const bool floats = child.get_float() != litehtml::float_none;
        for (; run < i; ++run)
            if (!(holdsLines && lineStart && floats && isSpace(*children[run])))
                kept.push_back(children[run]);
        kept.push_back(children[run++]);
        if (!floats)
            lineStart = !child.is_inline_box();
    }
    kept.insert(kept.end(), children.begin() + static_cast<std::ptrdiff_t>(run), children.end());
    for (const auto& child : kept)
        dropSpacesBeforeFloatsStartingALine(*child);
}

} // namespace

Page layOutPage(const Url& url, const Fetcher& fetcher, const Medium& medium) {
    const Resource source = fetcher.fetch(url, MaxPageBytes);
    const std::string text = withDepthCapped(withAdaptedStyleAttributes(withAdaptedStyles(pageText(source))));

    Page page;
    PagePainter painter(page, source.url, fetcher, medium);
    litehtml::context context;
    context.load_master_stylesheet((std::string(DefaultStyles) + (inQuirksMode(text) ? QuirksStyles : "")).c_str());
    context.load_master_stylesheet(FaceStyleSheet);
    const auto document = litehtml::document::createFromUTF8(text.c_str(), &painter, &context);
    applyLanguage(document);
    applyBrowserStyles(*document->root(), *document, painter);
    dropSpacesBeforeFloatsStartingALine(*document->root());

    const int viewportWidth = static_cast<int>(medium.viewport.width);
    document->render(viewportWidth);
    const litehtml::position whole(0, 0, std::clamp(document->width(), viewportWidth, MaxPageWidth),
                                   document->height());
    page.size = {static_cast<float>(whole.width), static_cast<float>(whole.height)};
    document->draw(0, 0, 0, &whole);
    collectPlaces(*document->root(), std::nullopt, source.url, page);
    return page;
}

} // namespace engine::web
