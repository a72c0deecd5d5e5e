/*
 * Draws a framed panel over a dimmed screen and fills it with centred text, icons and buttons. The
 * two ready-made forms, a message and a question, share one text layout and differ in their
 * buttons. Any button first takes the panel off the screen and then runs its action, if it has
 * one. A panel must be owned by a shared pointer, because its buttons ask for one when pressed.
 */
#include "host/Panel.h"

#include "ui/Widgets.h"

namespace host {

using namespace engine;
using namespace velmora;

namespace {

/// The large frame has a ribbon of this width for its title.
constexpr float TitleWidth = 132;
constexpr float TitleBelowTop = 29;
constexpr float ButtonRow = 38;

Ref<Panel> textPanel(const LocalizedText& title, const std::string& text) {
    auto panel = std::make_shared<Panel>(Panel::Kind::Small, translated(title));
    panel->addText(text, {180, 108}, {.size = 14, .maxWidth = 300});
    return panel;
}

} // namespace

Panel::Panel(Kind kind, const std::string& title) {
    add(colorLayer(Black))->opacity = 0.6F;
    m_frame = add(sprite(kind == Kind::Small ? "5etc/popup_mini.png" : "5etc/popup_big.png"), art(size().centre()));
    m_buttons = m_frame->add(menu(), 1);

    const auto [width, height] = m_frame->size();
    addText(title, {width / 2, height - TitleBelowTop}, {.size = 18, .maxWidth = TitleWidth, .color = COLOR_GOLD});
}

Ref<Panel> Panel::message(const LocalizedText& title, const std::string& text) {
    auto panel = textPanel(title, text);
    panel->addButton(localised("5etc/b_ok"), {180, ButtonRow});
    return panel;
}

// No carries no action: it merely closes the panel.
Ref<Panel> Panel::question(const LocalizedText& title, const std::string& text, std::function<void()> onYes) {
    auto panel = textPanel(title, text);
    panel->addButton(localised("5etc/b_no"), {120, ButtonRow});
    panel->addButton(localised("5etc/b_yes"), {240, ButtonRow}, std::move(onYes));
    return panel;
}

// Text wider than its limit is shrunk as a whole, never wrapped or cut: 400 wide with a limit of
// 300 gets a scale of 0.75. Narrower text keeps its size.
void Panel::addText(const std::string& text, Vec2 at, const TextStyle& style) {
    const auto label = m_frame->add(textLabel(style.size, text), {at, style.anchor});
    label->align = Align::Centre;
    label->color = style.color;
    if (label->size().width > style.maxWidth)
        label->setScale(style.maxWidth / label->size().width);
}

Ref<Sprite> Panel::addIcon(const std::string& image, Vec2 at, float height) {
    // The scale brings the image to the wanted height, so one 80 high asked to be 40 gets 0.5. An
    // image without height is left alone, which avoids a division by zero.
    auto icon = m_frame->add(sprite(image), {at});
    if (icon->size().height > 0)
        icon->setScale(height / icon->size().height);
    return icon;
}

void Panel::addButton(const std::string& stem, Vec2 at, std::function<void()> action) {
    // Holds a plain pointer, since a shared one would make the panel own itself through its button
    // and never be freed.
    const auto closeAndAct = [this, action = std::move(action)] {
        // Removal may drop the last other reference to the panel, and with it the button and this
        // very closure; the extra reference keeps the action alive until it has returned.
        const auto keptUntilDone = shared_from_this();
        // Goes before the action, which may put up the next panel.
        remove();
        if (action)
            action();
    };
    m_buttons->add(pushButton(stem, closeAndAct), {at});
}

void Panel::addCloseButton() {
    addButton("5etc/b_x", m_frame->size().extent() - Vec2{24, 22});
}

// Closes without running any button's action, so on a question it amounts to a no.
bool Panel::backKey() {
    remove();
    return true;
}

} // namespace host
