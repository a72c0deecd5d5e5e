#pragma once

#include "engine/gfx/Font.h"
#include "engine/gfx/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/web/PageLoad.h"

#include <map>

namespace engine {

/// A web page, scaled to fit the view's width. It scrolls by drag and wheel and follows links. Pages load in the
/// background, and only while the view shows: a hidden one costs nothing.
class WebView : public Layer {
public:
    struct Setup {
        /// Each word takes the first face of its style that has its characters; notices take the first face.
        std::vector<web::Face> fonts;
        /// What the view says while it has no page to show.
        std::string loadingNotice;
        std::string failureNotice;
        /// For a page with all its parts.
        std::chrono::milliseconds timeLimit = std::chrono::seconds(12);
    };

    WebView(Size size, Setup setup);

    /// An http or https address, or one under `web::AssetOrigin`.
    void loadUrl(const std::string& url);
    void reload();

    bool loading() const { return m_stale || m_load; }
    /// Empty while the view shows a notice.
    const web::Page& page() const { return m_page; }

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
        float scrollAtStart = 0;
        bool dragging = false;
    };

    bool showing() const;
    void update();
    void startLoad();
    void finishLoad();
    void showNotice(const std::string& text);
    void follow(web::Url target);
    void scrollToFragment();
    void scrollTo(float y);
    void drawMarks(Canvas& canvas, const Rect& view);
    void drawScrollBar(Canvas& canvas, const Rect& view) const;
    /// Screen units for each CSS pixel.
    float zoom() const;

    Setup m_setup;
    std::optional<web::Url> m_url;
    bool m_stale = false;
    std::optional<web::PageLoad> m_load;
    /// Its images have moved into the textures.
    web::Page m_page;
    std::vector<Ref<const Texture>> m_images;
    std::vector<Ref<Font>> m_fonts;

    /// The page's y at the top of the view.
    float m_scroll = 0;
    std::optional<Touch> m_touch;
    /// The words that the last frame showed, by the index of their mark, and the pixels per CSS pixel they have.
    std::map<std::size_t, Ref<const Texture>> m_words;
    float m_wordDensity = 0;
};

} // namespace engine
