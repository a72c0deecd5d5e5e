#include "engine/web/WebView.h"

#include "engine/gfx/Canvas.h"
#include "engine/platform/Log.h"
#include "engine/platform/System.h"
#include "engine/scene/Runner.h"
#include "engine/ui/TextLabel.h"
#include "engine/web/BrowserProcess.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace web {

/// The program's two frame slots, mapped for reading.
class Surface {
public:
    /// Null when the numbers do not fit the memory.
    static std::unique_ptr<Surface> map(const Message& message) {
        const auto width = message.number(0);
        const auto height = message.number(1);
        const auto stride = message.number(2);
        struct stat file {};
        if (!width || !height || !stride || *width < 1 || *height < 1 || *width > 16384 || *height > 16384 ||
            *stride < *width * 4 || *stride > 65536 || fstat(message.descriptor, &file) != 0)
            return nullptr;
        const auto length = static_cast<std::size_t>(*height * *stride * 2);
        if (static_cast<std::size_t>(file.st_size) < length)
            return nullptr;
        void* data = mmap(nullptr, length, PROT_READ, MAP_SHARED, message.descriptor, 0);
        if (data == MAP_FAILED)
            return nullptr;
        return std::unique_ptr<Surface>(new Surface(static_cast<const std::byte*>(data), length,
                                                    static_cast<int>(*width), static_cast<int>(*height),
                                                    static_cast<std::size_t>(*stride)));
    }

    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface() { munmap(const_cast<std::byte*>(m_data), m_length); }

    /// The slot's premultiplied pixels as straight ones.
    Bitmap copy(int slot) const {
        Bitmap bitmap(m_width, m_height);
        const std::byte* start = m_data + static_cast<std::size_t>(slot) * m_height * m_stride;
        for (int y = 0; y < m_height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(start + y * m_stride);
            std::uint32_t* out = &bitmap.at(0, y);
            for (int x = 0; x < m_width; ++x)
                out[x] = straight(row[x]);
        }
        return bitmap;
    }

private:
    Surface(const std::byte* data, std::size_t length, int width, int height, std::size_t stride)
        : m_data(data), m_length(length), m_width(width), m_height(height), m_stride(stride) {}

    static std::uint32_t straight(std::uint32_t pixel) {
        const std::uint32_t alpha = pixel >> 24U;
        if (alpha == 0xFFU || alpha == 0)
            return alpha == 0 ? 0 : pixel;
        std::uint32_t result = alpha << 24U;
        for (const unsigned shift : {0U, 8U, 16U}) {
            const std::uint32_t channel = (pixel >> shift) & 0xFFU;
            result |= std::min(0xFFU, (channel * 0xFFU + alpha / 2) / alpha) << shift;
        }
        return result;
    }

    const std::byte* m_data;
    std::size_t m_length;
    int m_width;
    int m_height;
    std::size_t m_stride;
};

} // namespace web

namespace {

/// Pages are laid out this wide, as on a phone held sideways.
constexpr float ViewportWidth = 960;
/// A page that needs more is ended; a page of news needs a fraction of it.
constexpr int WebMemoryLimitMegabytes = 768;
/// Past the page's own time limit, for a program that has stopped talking.
constexpr std::chrono::seconds SilenceAllowance{10};
/// In screen units.
constexpr float TapTolerance = 16;
constexpr float WheelNotch = 96;
constexpr float NoticeSize = 32;

constexpr Color NoticeBackground{24, 24, 32};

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

WebView::WebView(Size size, Setup setup) : m_setup(std::move(setup)) {
    setSize(size);
    everyStep([this](float) { update(); });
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
    if (!m_frame || !m_browser->link().send("find", text)) {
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
        m_browser->link().send("size", fmt::format("{} {} {}", now.width, now.height, now.scale));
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
        std::optional<web::Message> message = m_browser->link().receive(closed);
        if (!message)
            break;
        const std::string& word = message->word;
        if (word == "surface") {
            m_surface = web::Surface::map(*message);
            newest = -1;
        } else if (word == "frame" && m_surface) {
            const auto slot = message->number(0);
            if (slot == 0 || slot == 1) {
                if (newest >= 0)
                    m_browser->link().send("done", fmt::format("{}", newest));
                newest = static_cast<int>(*slot);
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
        } else if (word == "found") {
            if (!m_finds.empty()) {
                const auto answer = std::move(m_finds.front());
                m_finds.pop_front();
                answer(static_cast<int>(message->number(0).value_or(0)));
            }
        }
        if (message->descriptor >= 0)
            close(message->descriptor);
    }
    if (newest >= 0 && m_browser)
        takeFrame(newest);
    if (closed && m_browser)
        fail("the browser has ended");
}

void WebView::takeFrame(int slot) {
    // Before the page's address comes, the program shows the blank page that it starts with.
    if (!m_committed) {
        m_browser->link().send("done", fmt::format("{}", slot));
        return;
    }
    Bitmap pixels = m_surface->copy(slot);
    m_browser->link().send("done", fmt::format("{}", slot));
    const float perUnit = static_cast<float>(pixels.width) / std::max(1.0F, size().width);
    m_frame = makeTexture(std::move(pixels), perUnit);
    if (std::exchange(m_awaitingFrame, false))
        removeChildren();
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

void WebView::scroll(Vec2 cssPixels) const {
    // A scroll of nothing would end the gesture, and WebKit would fling the page on.
    if (m_frame && (cssPixels.x != 0 || cssPixels.y != 0))
        m_browser->link().send("scroll", fmt::format("{} {}", cssPixels.x, cssPixels.y));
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
    m_browser->link().send("tap", fmt::format("{} {}", at.x, at.y));
}

bool WebView::wheel(Vec2 point, float notches) {
    if (!screenBounds().contains(point))
        return false;
    scroll({0, -notches * WheelNotch / zoom()});
    return true;
}

void WebView::draw(Canvas& canvas, const Transform& toScreen) {
    const Rect view = toScreen.apply(Rect{{}, size()});
    if (m_frame)
        canvas.quads.push_back({.texture = m_frame, .target = view});
    else
        canvas.quads.push_back({.target = view, .color = NoticeBackground});
}

} // namespace engine
