#pragma once

#include "engine/gfx/Font.h"
#include "engine/web/Layout.h"

#include <litehtml/litehtml.h>

#include <algorithm>
#include <climits>

namespace engine::web {

Box toBox(const litehtml::position& position);
bool sameColor(const litehtml::web_color& one, const litehtml::web_color& other);

/// litehtml's window onto the engine: it measures text, fetches what a page refers to and notes down what is drawn as
/// the marks of a `Page`. Corners are square, borders solid, and every face is one of the medium's.
class PagePainter final : public litehtml::document_container {
public:
    PagePainter(Page& page, Url address, const Fetcher& fetcher, const Medium& medium);

    litehtml::uint_ptr create_font(const char* face, int size, int weight, litehtml::font_style style,
                                   unsigned decoration, litehtml::font_metrics* metrics) override;
    int text_width(const char* text, litehtml::uint_ptr font) override;
    void split_text(const char* text, const std::function<void(const char*)>& onWord,
                    const std::function<void(const char*)>& onSpace) override;

    void import_css(std::string& text, const std::string& url, std::string& base) override;
    void get_image_size(const char* source, const char* base, litehtml::size& size) override;

    /// Of a font that create_font gave; nothing for another.
    std::optional<FaceMetrics> metrics(litehtml::uint_ptr font) const;

    void draw_text(litehtml::uint_ptr, const char* text, litehtml::uint_ptr font, litehtml::web_color color,
                   const litehtml::position& position) override;
    void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker& marker) override;
    void draw_background(litehtml::uint_ptr, const litehtml::background_paint& paint) override;
    void draw_borders(litehtml::uint_ptr, const litehtml::borders& borders, const litehtml::position& position,
                      bool root) override;
    void set_clip(const litehtml::position& position, const litehtml::border_radiuses&, bool, bool) override;
    void del_clip() override;

    void get_client_rect(litehtml::position& client) const override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(std::string& language, std::string& /*culture*/) const override { language = m_medium.language; }
    /// A point count from hostile CSS can be any int.
    int pt_to_px(int points) const override {
        return static_cast<int>(std::clamp<long long>(points * 4LL / 3, INT_MIN, INT_MAX));
    }
    int get_default_font_size() const override { return 16; }
    const char* get_default_font_name() const override { return "sans-serif"; }

    // Images are fetched when their size is first asked for, and the web view follows links by itself.
    void load_image(const char*, const char*, bool) override {}
    void on_anchor_click(const char*, const litehtml::element::ptr&) override {}
    void delete_font(litehtml::uint_ptr) override {}
    void set_caption(const char*) override {}
    void set_base_url(const char*) override {}
    void set_cursor(const char*) override {}
    void link(const litehtml::document::ptr&, const litehtml::element::ptr&) override {}
    void transform_text(std::string&, litehtml::text_transform) override {}
    litehtml::element::ptr create_element(const char* tag, const litehtml::string_map& attributes,
                                          const litehtml::document::ptr& document) override;

private:
    struct TextStyle {
        float size;
        float baseline;
        bool underlined;
        /// The medium's fonts that its words try in turn.
        std::vector<std::size_t> faces;
        FaceMetrics metrics;
    };

    const Font& fontAt(std::size_t face) const;
    std::size_t fontFor(const std::string& text, const TextStyle& style) const;
    std::optional<Url> resolve(const std::string& reference, const char* base) const;
    std::optional<Resource> fetchPart(const Url& url, std::size_t maxBytes);
    std::optional<std::size_t> image(const std::string& source, const char* base);
    Box clip() const;
    void fill(const Box& box, const litehtml::web_color& color, Word word = {});
    void tile(std::size_t image, const litehtml::background_paint& paint);

    Page& m_page;
    Url m_address;
    const Fetcher& m_fetcher;
    const Medium& m_medium;
    mutable std::vector<Ref<Font>> m_fonts;
    /// A font's handle is its place here, counted from 1.
    std::vector<TextStyle> m_styles;
    std::map<std::string, std::optional<std::size_t>> m_images;
    std::vector<Box> m_clips;
    int m_partsFetched = 0;
    std::size_t m_pixelsDecoded = 0;
};

} // namespace engine::web
