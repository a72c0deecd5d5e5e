/*
 * Loads one page from its address to a finished `Page`. The source is fetched and checked,
 * litehtml parses it with the default styles, and the element tree is checked for depth before
 * anything is laid out. Layout then gives each element its position, which both the drawing
 * through `PagePainter` and the collecting of links and anchors depend on. The checks throw
 * `LoadError` and so end the load.
 */
#include "engine/web/PageLoader.h"

#include "engine/web/PagePainter.h"

#include <algorithm>

namespace engine::web {
namespace {

constexpr std::size_t MaxPageBytes = 256 * 1024;
constexpr std::ptrdiff_t MaxTags = 6000;
constexpr int MaxDepth = 100;
/// A box that shrinks to its content is laid out twice or more, so nesting them takes exponential time.
constexpr int MaxShrinkingDepth = 8;
/// Anything further right is cut off, so that scaling to fit leaves the rest readable.
constexpr int MaxPageWidth = 4096;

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
    table { display: table; border-collapse: separate; border-spacing: 2px }
    thead { display: table-header-group } tbody { display: table-row-group } tfoot { display: table-footer-group }
    caption { display: table-caption } tr { display: table-row }
    td, th { display: table-cell; padding: 1px; vertical-align: middle }
)";

void checkSource(const Resource& source) {
    // A missing type is taken for HTML, and any type that contains "html" will do, such as
    // `application/xhtml+xml`.
    const bool html = source.type.empty() || source.type.find("html") != std::string::npos;
    // The body is later handed to litehtml as a C string, which would end at the first zero byte.
    if (!html || source.body.empty() || source.body.find('\0') != std::string::npos)
        throw LoadError("not a web page");
    // Counts every `<`, so `<p></p>` costs two and comments count as well. It is a cheap limit
    // that works before parsing; exactly `MaxTags` still passes.
    if (std::ranges::count(source.body, '<') > MaxTags)
        throw LoadError("too many elements");
}

/// litehtml only asks for the language when told of a change, and then only for a document with a media query.
void applyLanguage(const litehtml::document::ptr& document) {
    document->add_media_list(litehtml::media_query_list::create_from_string("all", document));
    document->lang_changed();
}

// Leaves out hidden children together with all they contain, so these neither count towards the
// nesting nor yield links and anchors.
std::vector<litehtml::element::ptr> shownChildren(const litehtml::element& element) {
    std::vector<litehtml::element::ptr> shown;
    for (int i = 0; i < static_cast<int>(element.get_children_count()); ++i)
        if (element.get_child(i)->get_display() != litehtml::display_none)
            shown.push_back(element.get_child(i));
    return shown;
}

// Table cells, inline blocks, floats and boxes out of the normal flow, which take their width from
// their content.
bool shrinksToContent(const litehtml::element& element) {
    const auto display = element.get_display();
    return display == litehtml::display_table_cell || display == litehtml::display_inline_block ||
           element.get_float() != litehtml::float_none || !element.in_normal_flow();
}

// `depth` grows with each level, `shrinkingDepth` only at boxes that shrink, and both start at 0
// for the root. Eight table cells inside one another pass, a ninth throws. The throw also bounds
// this recursion itself.
void checkNesting(const litehtml::element& element, int depth, int shrinkingDepth) {
    if (depth > MaxDepth || shrinkingDepth > MaxShrinkingDepth)
        throw LoadError("nested too deeply");
    for (const auto& child : shownChildren(element))
        checkNesting(*child, depth + 1, shrinkingDepth + (shrinksToContent(*child) ? 1 : 0));
}

/// An inline link has no box of its own, so everything inside a link counts as that link.
void collectPlaces(const litehtml::element& element, std::optional<Url> link, const Url& base, Page& page) {
    // litehtml's placement covers the content alone; adding the paddings makes the whole padded
    // area count.
    litehtml::position place = element.get_placement();
    place += element.get_paddings();
    if (const char* id = element.get_attr("id"))
        page.anchors.emplace(id, place.y);
    // `link` is this call's own copy, so a new address reaches the element's descendants but not
    // its siblings, and an inner `href` replaces an outer one.
    if (const char* href = element.get_attr("href"))
        link = base.resolve(href);
    // Inline elements are passed over; their children inherit `link` and are recorded in their
    // place.
    if (link && element.get_display() != litehtml::display_inline)
        page.links.push_back({toBox(place), *link});
    for (const auto& child : shownChildren(element))
        collectPlaces(*child, link, base, page);
}

} // namespace

Page loadPage(const Url& url, const Fetcher& fetcher, const Medium& medium) {
    const Resource source = fetcher.fetch(url, MaxPageBytes);
    checkSource(source);

    Page page;
    // The document keeps a plain pointer to the painter, so the painter is declared first and
    // destroyed after it. Relative addresses are resolved against `source.url`, the address that
    // came with the source.
    PagePainter painter(page, source.url, fetcher, medium);
    litehtml::context context;
    context.load_master_stylesheet(DefaultStyles);
    const auto document = litehtml::document::createFromUTF8(source.body.c_str(), &painter, &context);
    // Comes before the nesting check, as `:lang()` rules can change which elements are shown or
    // shrink.
    applyLanguage(document);
    // Has to come before `render`, whose time is what the limit on shrinking boxes holds down.
    // `collectPlaces` recurses over the same children and relies on it too.
    checkNesting(*document->root(), 0, 0);

    const int viewportWidth = static_cast<int>(medium.viewport.width);
    document->render(viewportWidth);
    // The page is at least as wide as the viewport: with one of 800, a document of 500 gives 800,
    // one of 1200 stays, and one of 9000 gives 4096. `clamp` needs a viewport no wider than
    // `MaxPageWidth`.
    const litehtml::position whole(0, 0, std::clamp(document->width(), viewportWidth, MaxPageWidth),
                                   document->height());
    page.size = {static_cast<float>(whole.width), static_cast<float>(whole.height)};
    // `whole` is also the clip, so what lies beyond the page's width is not drawn.
    document->draw(0, 0, 0, &whole);
    collectPlaces(*document->root(), std::nullopt, source.url, page);
    return page;
}

} // namespace engine::web
