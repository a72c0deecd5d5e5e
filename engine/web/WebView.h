#pragma once

#include "engine/gfx/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/web/BrowserLink.h"
#include "engine/web/Face.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace engine {

namespace web {
class BrowserProcess;
class ReceivedSurface;
} // namespace web

/// A web page, laid out 960 CSS pixels wide and scaled to the view. It scrolls by drag and wheel and follows links.
/// A browser program of ours lays it out and draws it, and runs only while the view shows: a hidden one costs
/// nothing, and the main loop never waits for it.
class WebView : public Layer {
public:
    struct Setup {
        /// The faces of the page's text, the page's default first. Notices take the first bold face.
        std::vector<web::Face> fonts;
        /// What the view says while it has no page to show.
        std::string loadingNotice;
        std::string failureNotice;
        /// For a page to answer.
        std::chrono::milliseconds timeLimit = std::chrono::seconds(12);
    };

    WebView(Size size, Setup setup);
    ~WebView() override;

    /// An http or https address, or one under `web::AssetOrigin`.
    void loadUrl(const std::string& url);
    /// Loads the address again, from its top.
    void reload();

    /// Until a load has shown its first frame or has failed.
    bool loading() const { return m_stale || m_awaitingFrame; }
    /// A page, and not a notice, is on the view.
    bool showsPage() const { return m_frame != nullptr; }
    /// Answers, in a later step, how many times the page shows this text; 0 while no page is shown.
    void find(const std::string& text, std::function<void(int)> answer);

    Claim touchBegan(Vec2 point) override;
    void touchMoved(Vec2 point) override;
    void touchEnded(Vec2 point) override;
    void touchCancelled() override { m_touch.reset(); }
    bool wheel(Vec2 point, float notches) override;

protected:
    void draw(Canvas& canvas, const Transform& toScreen) override;

private:
    struct Touch {
        Vec2 start;
        Vec2 last;
        bool dragging = false;
    };
    /// What the program is told of the view's size.
    struct Viewport {
        float width = 0;
        float height = 0;
        float scale = 0;
        bool operator==(const Viewport&) const = default;
    };
    /// Where the page stands, in CSS pixels, as the program last said it.
    struct Place {
        /// The page it was said of.
        std::string url;
        float top = 0;
        float view = 0;
        float page = 0;
    };

    bool showing() const;
    void update();
    void startLoad();
    void receive();
    void takeFrame(int slot);
    /// False, with the page given up, when the message does not go: the program would wait for it for ever.
    bool tell(std::string_view word, const std::string& arguments);
    /// Logs the address that failed, the page's own unless named.
    void fail(const std::string& why, const std::string& address = {});
    void end();
    void showNotice(const std::string& text);
    void answerFinds(int count);
    Viewport viewport() const;
    /// Screen units for each CSS pixel.
    float zoom() const;
    Vec2 onPage(Vec2 point) const;
    void scroll(Vec2 cssPixels);
    void place(const web::Message& message);
    void drawScrollMark(Canvas& canvas, const Rect& view) const;

    Setup m_setup;
    std::string m_url;
    /// Has to load once the view shows.
    bool m_stale = false;
    bool m_awaitingFrame = false;
    /// The program has said which page it shows.
    bool m_committed = false;
    std::chrono::steady_clock::time_point m_loadStarted;

    std::unique_ptr<web::BrowserProcess> m_browser;
    std::unique_ptr<web::ReceivedSurface> m_surface;
    Viewport m_viewport;
    /// In device pixels, the largest that this program has been asked for: no frame may be larger.
    Size m_largest;
    /// The last frame; null while a notice shows.
    Ref<const Texture> m_frame;
    std::deque<std::function<void(int)>> m_finds;
    std::optional<Touch> m_touch;
    std::optional<Place> m_place;
    /// Seconds since the page last moved, which show the scroll mark and then fade it.
    float m_sinceMoved;
};

} // namespace engine
