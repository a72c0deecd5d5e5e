#pragma once

#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "rules/LocalizedText.h"

namespace host {

/// One of the host's windows: a titled frame in the game's style over a darkened screen. It takes all input, and the
/// back key closes it. Everything on it is placed in art units from the frame's bottom left corner.
class Panel : public engine::Layer {
public:
    enum class Kind { Small, Large };

    Panel(Kind kind, const std::string& title);

    /// A small panel with a text and an OK button.
    static engine::Ref<Panel> message(const velmora::LocalizedText& title, const std::string& text);
    /// A small panel with a text, a no button and a yes button.
    static engine::Ref<Panel> question(const velmora::LocalizedText& title, const std::string& text,
                                       std::function<void()> onYes);

    engine::Node& frame() { return *m_frame; }

    struct TextStyle {
        float size;
        /// A wider text is shrunk to this.
        float maxWidth;
        engine::Color color = engine::White;
        engine::Vec2 anchor = engine::anchor::Centre;
    };
    void addText(const std::string& text, engine::Vec2 at, const TextStyle& style);
    /// Adds a picture scaled to this height.
    engine::Ref<engine::Sprite> addIcon(const std::string& image, engine::Vec2 at, float height);
    /// Adds a push button that closes the panel and then acts.
    void addButton(const std::string& stem, engine::Vec2 at, std::function<void()> action = {});
    void addCloseButton();

    engine::Claim touchBegan(engine::Vec2 /*point*/) override { return engine::Claim::Swallow; }
    bool wheel(engine::Vec2 /*point*/, float /*notches*/) override { return true; }
    bool backKey() override;

private:
    engine::Ref<engine::Node> m_frame;
    engine::Ref<engine::Menu> m_buttons;
};

} // namespace host
