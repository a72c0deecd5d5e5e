#include "engine/web/WebView.h"

#include "engine/gfx/Canvas.h"
#include "engine/gfx/ImageMemory.h"
#include "engine/platform/Log.h"
#include "engine/platform/System.h"
#include "engine/ui/TextLabel.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

/// Pages are laid out this wide, as on a phone held sideways.
constexpr float ViewportWidth = 960;
/// Far more than a screenful, unless a page piles them up.
constexpr std::size_t MaxMarksShown = 4000;
/// In screen units.
constexpr float TapTolerance = 16;
constexpr float WheelNotch = 96;
constexpr float ScrollBarWidth = 6;
constexpr float NoticeSize = 32;

constexpr Color NoticeBackground{24, 24, 32};
constexpr Color ScrollBarColor{150, 150, 160};

Ref<const Texture> rasterise(Font& font, const web::Word& word, float density) {
    return makeTexture(font.render(word.text, word.size * density), density);
}

} // namespace

WebView::WebView(Size size, Setup setup) : m_setup(std::move(setup)) {
    setSize(size);
    everyStep([this](float) { update(); });
}

void WebView::loadUrl(const std::string& url) {
    m_url = web::Url::parse(url);
    reload();
}

void WebView::reload() {
    m_load.reset();
    const bool hadPage = m_page.size.width > 0;
    m_page = {};
    m_images.clear();
    m_words.clear();
    m_stale = true;
    // A long page's marks lie in pages of the heap that the allocator would keep.
    if (hadPage)
        releaseSpareMemory();
}

bool WebView::showing() const {
    for (const Node* node = this; node; node = node->parent())
        if (!node->visible)
            return false;
    return true;
}

void WebView::update() {
    try {
        if (m_stale && showing())
            startLoad();
        else if (m_load && m_load->finished())
            finishLoad();
    } catch (const std::exception& error) {
        log::warning("Cannot show {}: {}", m_url ? m_url->resource() : "the page", error.what());
        m_load.reset();
        showNotice(m_setup.failureNotice);
    }
}

void WebView::startLoad() {
    m_stale = false;
    if (!m_url)
        throw web::LoadError("not an http or https address");

    m_fonts.clear();
    for (const auto& face : m_setup.fonts)
        if (!m_fonts.emplace_back(Font::load(face.path, face.slanted)))
            throw web::LoadError("no font " + face.path);

    showNotice(m_setup.loadingNotice);
    const Size viewport{ViewportWidth, size().height * ViewportWidth / size().width};
    m_load.emplace(*m_url, web::Medium{viewport, assetFile(""), m_setup.fonts, deviceLanguage()}, m_setup.timeLimit);
}

void WebView::finishLoad() {
    m_page = m_load->take();
    m_load.reset();
    for (Bitmap& image : std::exchange(m_page.images, {}))
        m_images.push_back(makeTexture(std::move(image), 1));
    removeChildren();
    scrollToFragment();
}

void WebView::showNotice(const std::string& text) {
    removeChildren();
    add(std::make_shared<TextLabel>(m_setup.fonts.at(0).path, NoticeSize, text), {size().centre()})->align =
        Align::Centre;
}

void WebView::follow(web::Url target) {
    const bool samePage = target.resource() == m_url->resource();
    m_url = std::move(target);
    if (samePage)
        scrollToFragment();
    else
        reload();
}

void WebView::scrollToFragment() {
    const auto anchor = std::ranges::find(m_page.anchors, m_url->fragment(), &web::Place::name);
    scrollTo(anchor != m_page.anchors.end() ? anchor->box.y : 0);
}

void WebView::scrollTo(float y) {
    m_scroll = std::max(0.0F, std::min(y, m_page.size.height - screenBounds().size.height / zoom()));
}

float WebView::zoom() const {
    return screenBounds().size.width / std::max(m_page.size.width, ViewportWidth);
}

Claim WebView::touchBegan(Vec2 point) {
    if (!screenBounds().contains(point))
        return Claim::Pass;
    m_touch = Touch{point, m_scroll};
    return Claim::Swallow;
}

void WebView::touchMoved(Vec2 point) {
    if (!m_touch)
        return;
    const Vec2 travelled = point - m_touch->start;
    m_touch->dragging |= std::hypot(travelled.x, travelled.y) > TapTolerance;
    if (m_touch->dragging)
        scrollTo(m_touch->scrollAtStart + travelled.y / zoom());
}

void WebView::touchEnded(Vec2 point) {
    touchMoved(point);
    const auto touch = std::exchange(m_touch, std::nullopt);
    if (!touch || touch->dragging)
        return;
    const Rect view = screenBounds();
    const Vec2 onPage{(point.x - view.origin.x) / zoom(), (view.top() - point.y) / zoom() + m_scroll};
    const auto link = std::ranges::find_if(m_page.links, [&](const auto& link) { return link.box.contains(onPage); });
    if (auto target = link != m_page.links.end() ? m_url->resolve(link->name) : std::nullopt)
        follow(std::move(*target));
}

bool WebView::wheel(Vec2 point, float notches) {
    if (!screenBounds().contains(point))
        return false;
    scrollTo(m_scroll - notches * WheelNotch / zoom());
    return true;
}

void WebView::draw(Canvas& canvas, const Transform& toScreen) {
    const Rect view = toScreen.apply(Rect{{}, size()});
    const bool hasPage = m_page.size.width > 0;
    canvas.quads.push_back({.target = view, .color = hasPage ? m_page.background : NoticeBackground});
    if (!hasPage)
        return;
    drawMarks(canvas, view);
    drawScrollBar(canvas, view);
}

void WebView::drawMarks(Canvas& canvas, const Rect& view) {
    const float zoom = this->zoom();
    const web::Box window{0, m_scroll, m_page.size.width, view.size.height / zoom};
    const auto onScreen = [&](const web::Box& box) {
        return Rect{{view.origin.x + box.x * zoom, view.top() - (box.bottom() - m_scroll) * zoom},
                    {box.width * zoom, box.height * zoom}};
    };

    const float density = zoom * canvas.pixelsPerUnit;
    auto lastWords = std::exchange(m_words, {});
    if (std::exchange(m_wordDensity, density) != density)
        lastWords.clear();

    const std::size_t quadLimit = canvas.quads.size() + MaxMarksShown;
    for (std::size_t i = 0; i < m_page.marks.size() && canvas.quads.size() < quadLimit; ++i) {
        const web::Mark& mark = m_page.marks[i];
        const web::Box clip = mark.clip.within(window);
        if (mark.box.within(clip).empty())
            continue;
        Quad quad{.color = mark.color, .opacity = mark.opacity, .clip = onScreen(clip)};
        web::Box box = mark.box;
        if (mark.image) {
            quad.texture = m_images.at(*mark.image);
        } else if (mark.isWord()) {
            Font& font = *m_fonts.at(mark.word.font);
            quad.texture = m_words[i] = lastWords.contains(i) ? lastWords[i] : rasterise(font, mark.word, density);
            quad.snapped = true;
            const auto [width, height] = quad.texture->size;
            box = {box.x, box.y + mark.word.baseline - font.ascent(mark.word.size), width, height};
        }
        quad.target = onScreen(box);
        canvas.quads.push_back(std::move(quad));
    }
}

void WebView::drawScrollBar(Canvas& canvas, const Rect& view) const {
    const float share = view.size.height / (m_page.size.height * zoom());
    if (share >= 1)
        return;
    const float length = view.size.height * share;
    const Vec2 corner{view.right() - ScrollBarWidth, view.top() - m_scroll * zoom() * share - length};
    canvas.quads.push_back({.target = {corner, {ScrollBarWidth, length}}, .color = ScrollBarColor, .opacity = 0.7F});
}

} // namespace engine
