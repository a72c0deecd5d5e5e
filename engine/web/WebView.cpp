#include "engine/web/WebView.h"

#include "engine/gfx/Canvas.h"
#include "engine/platform/Log.h"
#include "engine/platform/System.h"
#include "engine/scene/Runner.h"
#include "engine/ui/TextLabel.h"
#include "engine/web/BrowserProcess.h"
#include "engine/web/ReceivedSurface.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

/// Pages are laid out this wide, as on a phone held sideways.
constexpr float ViewportWidth = 960;
/// A page that needs more is ended; a page of news needs a fraction of it.
constexpr int WebMemoryLimitMegabytes = 768;
/// Past the page's own time limit, for a program that has stopped talking.
constexpr std::chrono::seconds SilenceAllowance{10};
/// WebKit rounds the scale so that one side of a frame is whole pixels, which can add a pixel or two to the other.
constexpr float FrameSlack = 1.02F;
constexpr int FrameSlackPixels = 2;
/// In screen units.
constexpr float TapTolerance = 16;
constexpr float WheelNotch = 96;
constexpr float NoticeSize = 32;
/// The scroll mark, as phones show it: at the right edge while the page moves, fading soon after it stops.
constexpr float ScrollMarkWidth = 6;
constexpr float ScrollMarkShortest = 32;
constexpr float ScrollMarkOpacity = 0.7F;
constexpr float ScrollMarkHold = 0.5F;
constexpr float ScrollMarkFade = 0.3F;

constexpr Color NoticeBackground{24, 24, 32};
constexpr Color ScrollMarkColor{150, 150, 160};

bool loadable(const std::string& url) {
    return url.starts_with("http://") || url.starts_with("https://") ||
           url.starts_with(std::string(web::AssetOrigin) + "/");
}

/// Device pixels for each screen unit.
float pixelsPerUnit() {
    const Runner& runner = Runner::current();
    const Size visible = runner.visibleSize();
    if (!runner.view() || visible.width <= 0)
        return 1;
    return runner.view()->fit(visible).size.width / visible.width;
}

} // namespace

WebView::WebView(Size size, Setup setup) : m_setup(std::move(setup)), m_sinceMoved(ScrollMarkHold + ScrollMarkFade) {
    setSize(size);
    everyStep([this](float seconds) {
        m_sinceMoved = std::min(m_sinceMoved + seconds, ScrollMarkHold + ScrollMarkFade);
        update();
    });
}

WebView::~WebView() = default;

void WebView::loadUrl(const std::string& url) {
    m_url = url;
    reload();
}

void WebView::reload() {
    // A fresh program: no frame or answer of the last page can come after it.
    end();
    m_stale = true;
}

void WebView::find(const std::string& text, std::function<void(int)> answer) {
    if (!m_frame || !tell("find", text)) {
        answer(0);
        return;
    }
    m_finds.push_back(std::move(answer));
}

bool WebView::showing() const {
    for (const Node* node = this; node; node = node->parent())
        if (!node->visible)
            return false;
    return true;
}

void WebView::update() {
    if (!showing()) {
        if (m_browser) {
            end();
            m_stale = true;
        }
        return;
    }
    if (m_stale)
        startLoad();
    if (!m_browser)
        return;
    if (const Viewport now = viewport(); now != m_viewport) {
        m_viewport = now;
        m_largest = {std::max(m_largest.width, now.width * now.scale),
                     std::max(m_largest.height, now.height * now.scale)};
        if (!tell("size", fmt::format("{} {} {}", now.width, now.height, now.scale)))
            return;
    }
    receive();
    if (m_awaitingFrame && std::chrono::steady_clock::now() - m_loadStarted > m_setup.timeLimit + SilenceAllowance)
        fail("the browser did not answer");
}

void WebView::startLoad() {
    m_stale = false;
    if (!loadable(m_url))
        return fail("not an http, https or asset address");
    showNotice(m_setup.loadingNotice);
    m_viewport = viewport();
    m_largest = {m_viewport.width * m_viewport.scale, m_viewport.height * m_viewport.scale};
    const web::BrowserOptions options{assetFile(""),    deviceLanguage(),  {m_viewport.width, m_viewport.height},
                                      m_viewport.scale, m_setup.timeLimit, WebMemoryLimitMegabytes,
                                      m_setup.fonts};
    std::string why;
    m_browser = web::BrowserProcess::start(options, why);
    if (!m_browser || !m_browser->link().send("load", m_url))
        return fail(why.empty() ? "the browser did not start" : why);
    m_awaitingFrame = true;
    m_loadStarted = std::chrono::steady_clock::now();
}

void WebView::receive() {
    // Only the last of the frames that have come is worth a texture.
    int newest = -1;
    bool closed = false;
    while (m_browser) {
        // The program holds pages from anywhere: what breaks the link's rules ends it, and its descriptor goes with
        // the message.
        std::optional<web::Message> message = m_browser->link().receive(closed);
        if (!message)
            break;
        const std::string& word = message->word;
        if (word == "surface") {
            // Frames of any size that the view has asked for since the program started may still be on their way.
            std::string why;
            m_surface = web::ReceivedSurface::map(
                *message, static_cast<int>(std::ceil(m_largest.width * FrameSlack)) + FrameSlackPixels,
                static_cast<int>(std::ceil(m_largest.height * FrameSlack)) + FrameSlackPixels, why);
            newest = -1;
            if (!m_surface)
                fail(why);
        } else if (word == "frame") {
            const std::optional<int> slot = message->integer(0);
            if (!m_surface || (slot != 0 && slot != 1)) {
                fail("a frame that is not in the surface: " + message->text);
            } else {
                if (newest >= 0 && !tell("done", fmt::format("{}", newest)))
                    break;
                newest = *slot;
            }
        } else if (word == "address") {
            // A reload loads the page that shows, wherever links have led.
            if (loadable(message->text))
                m_url = message->text;
            m_committed = true;
        } else if (word == "failed" || word == "crashed") {
            // One line and one notice for each: the program is ended with its group, and says nothing more.
            const std::string why = message->rest(1);
            const std::string address = message->arguments.empty() ? std::string() : message->arguments.front();
            fail(word == "failed" ? why : "its web process ended, " + why, address);
        } else if (word == "place") {
            place(*message);
        } else if (word == "found") {
            const std::optional<int> count = message->integer(0);
            if (!count || *count < 0) {
                fail("a count that is not one: " + message->text);
            } else if (!m_finds.empty()) {
                const auto answer = std::move(m_finds.front());
                m_finds.pop_front();
                answer(*count);
            }
        }
    }
    if (newest >= 0 && m_browser)
        takeFrame(newest);
    if (closed && m_browser)
        fail("the browser has ended");
}

void WebView::takeFrame(int slot) {
    // Before the page's address comes, the program shows the blank page that it starts with.
    if (!m_committed) {
        tell("done", fmt::format("{}", slot));
        return;
    }
    Bitmap pixels = m_surface->copy(slot);
    // The program draws nothing more into that slot until it hears.
    if (!tell("done", fmt::format("{}", slot)))
        return;
    const float perUnit = static_cast<float>(pixels.width) / std::max(1.0F, size().width);
    m_frame = makeTexture(std::move(pixels), perUnit);
    if (std::exchange(m_awaitingFrame, false))
        removeChildren();
}

bool WebView::tell(std::string_view word, const std::string& arguments) {
    if (m_browser && m_browser->link().send(word, arguments))
        return true;
    fail("the browser takes no more messages");
    return false;
}

void WebView::fail(const std::string& why, const std::string& address) {
    const std::string& named = address.empty() ? m_url : address;
    log::warning("Cannot show {}: {}", named.empty() ? "the page" : named, why);
    end();
    showNotice(m_setup.failureNotice);
}

void WebView::end() {
    m_browser.reset();
    m_surface.reset();
    m_frame.reset();
    m_awaitingFrame = false;
    m_committed = false;
    m_touch.reset();
    m_place.reset();
    m_sinceMoved = ScrollMarkHold + ScrollMarkFade;
    answerFinds(0);
}

void WebView::answerFinds(int count) {
    for (auto finds = std::exchange(m_finds, {}); auto& answer : finds)
        answer(count);
}

void WebView::showNotice(const std::string& text) {
    m_frame.reset();
    removeChildren();
    if (m_setup.fonts.empty())
        return;
    const auto bold = std::ranges::find_if(m_setup.fonts, &web::Face::bold);
    const web::Face& face = bold != m_setup.fonts.end() ? *bold : m_setup.fonts.front();
    add(std::make_shared<TextLabel>(face.path, NoticeSize, text), {size().centre()})->align = Align::Centre;
}

WebView::Viewport WebView::viewport() const {
    const Size shown = screenBounds().size;
    if (shown.width <= 0)
        return {ViewportWidth, 0, 1};
    return {ViewportWidth, std::round(shown.height * ViewportWidth / shown.width),
            shown.width * pixelsPerUnit() / ViewportWidth};
}

float WebView::zoom() const {
    return screenBounds().size.width / ViewportWidth;
}

Vec2 WebView::onPage(Vec2 point) const {
    const Rect view = screenBounds();
    return {(point.x - view.origin.x) / zoom(), (view.top() - point.y) / zoom()};
}

void WebView::scroll(Vec2 cssPixels) {
    // A scroll of nothing would end the gesture, and WebKit would fling the page on.
    if (m_frame && (cssPixels.x != 0 || cssPixels.y != 0))
        tell("scroll", fmt::format("{} {}", cssPixels.x, cssPixels.y));
}

Claim WebView::touchBegan(Vec2 point) {
    if (!screenBounds().contains(point))
        return Claim::Pass;
    m_touch = Touch{point, point};
    return Claim::Swallow;
}

void WebView::touchMoved(Vec2 point) {
    if (!m_touch)
        return;
    const Vec2 travelled = point - m_touch->start;
    m_touch->dragging |= std::hypot(travelled.x, travelled.y) > TapTolerance;
    if (!m_touch->dragging)
        return;
    // The page follows the finger: up the screen shows what lies further down.
    const Vec2 step = point - m_touch->last;
    m_touch->last = point;
    scroll({-step.x / zoom(), step.y / zoom()});
}

void WebView::touchEnded(Vec2 point) {
    touchMoved(point);
    const auto touch = std::exchange(m_touch, std::nullopt);
    if (!touch || touch->dragging || !m_frame)
        return;
    const Vec2 at = onPage(point);
    tell("tap", fmt::format("{} {}", at.x, at.y));
}

bool WebView::wheel(Vec2 point, float notches) {
    if (!screenBounds().contains(point))
        return false;
    scroll({0, -notches * WheelNotch / zoom()});
    return true;
}

void WebView::draw(Canvas& canvas, const Transform& toScreen) {
    const Rect view = toScreen.apply(Rect{{}, size()});
    if (m_frame) {
        canvas.quads.push_back({.texture = m_frame, .target = view});
        drawScrollMark(canvas, view);
    } else {
        canvas.quads.push_back({.target = view, .color = NoticeBackground});
    }
}

void WebView::place(const web::Message& message) {
    // Whole CSS pixels, the page never shorter than the view: anything else is no honest program's.
    const std::optional<int> top = message.integer(0);
    const std::optional<int> shown = message.integer(1);
    const std::optional<int> page = message.integer(2);
    if (!top || !shown || !page || *top < 0 || *shown < 1 || *page < *shown || *top > *page)
        return fail("a place that is not one: " + message.text);
    // Before the address, it is where WebKit's blank page stands.
    if (!m_committed)
        return;
    const Place now{m_url, static_cast<float>(*top), static_cast<float>(*shown), static_cast<float>(*page)};
    // A page's first place is where it opened, not a move; nor is a page that grows as its pictures come.
    if (m_place && m_place->url == m_url && m_place->top != now.top)
        m_sinceMoved = 0;
    m_place = now;
}

void WebView::drawScrollMark(Canvas& canvas, const Rect& view) const {
    const float faded = std::max(0.0F, m_sinceMoved - ScrollMarkHold) / ScrollMarkFade;
    if (!m_place || m_place->page <= m_place->view || faded >= 1)
        return;
    // As long against the view as the part in view is against the page, and as far down it as the view is.
    const float length = std::max(ScrollMarkShortest, view.size.height * m_place->view / m_place->page);
    const float down = std::clamp(m_place->top / (m_place->page - m_place->view), 0.0F, 1.0F);
    const Vec2 corner{view.right() - ScrollMarkWidth, view.top() - length - down * (view.size.height - length)};
    canvas.quads.push_back({.target = {corner, {ScrollMarkWidth, length}},
                            .color = ScrollMarkColor,
                            .opacity = ScrollMarkOpacity * (1 - faded)});
}

} // namespace engine
