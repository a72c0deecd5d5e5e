/*
 * Leads a touch to the button beneath it and tints what the children draw. Began and moved both go
 * through hold, which releases the former button before it presses the new one, so at most one is
 * held.
 */
#include "engine/ui/Menu.h"

#include <span>

namespace engine {

Ref<Button> Menu::buttonAt(Vec2 point) const {
    // Runs from the last child to the first, so the later one wins where buttons overlap.
    for (auto child = children().rbegin(); child != children().rend(); ++child) {
        Ref<Button> button = std::dynamic_pointer_cast<Button>(*child);
        if (button && button->visible && button->enabled() && button->screenBounds().contains(point))
            return button;
    }
    return nullptr;
}

void Menu::hold(const Ref<Button>& button) {
    if (const Ref<Button> held = m_held.lock())
        held->setPressed(false);
    m_held = button;
    if (button)
        button->setPressed(true);
}

Claim Menu::touchBegan(Vec2 point) {
    hold(buttonAt(point));
    return m_held.expired() ? Claim::Pass : Claim::Swallow;
}

void Menu::touchMoved(Vec2 point) {
    hold(buttonAt(point));
}

void Menu::touchEnded(Vec2 point) {
    // This reference keeps the button alive even if its callback takes it out of the menu.
    const Ref<Button> button = buttonAt(point);
    hold(nullptr);
    if (button)
        button->activate();
}

void Menu::touchCancelled() {
    hold(nullptr);
}

void Menu::drawTree(Canvas& canvas, const Transform& parentToScreen) {
    const std::size_t first = canvas.quads.size();
    Layer::drawTree(canvas, parentToScreen);
    // Multiplies channels as fractions of 255: 128 with 128 gives 16384 / 255 = 64.
    const auto mix = [](int a, int b) { return static_cast<std::uint8_t>(a * b / 255); };
    for (Quad& quad : std::span(canvas.quads).subspan(first)) {
        quad.opacity *= opacity;
        quad.color = {mix(quad.color.red, color.red), mix(quad.color.green, color.green),
                      mix(quad.color.blue, color.blue)};
    }
}

} // namespace engine
