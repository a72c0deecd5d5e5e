/*
 * Keeps a button's image in step with its state and runs its callback. Each setter stores its
 * value and then calls showState, where disabled comes before pressed and a state without an image
 * falls back to the normal one.
 */
#include "engine/ui/Button.h"

#include <utility>

namespace engine {

Button::Button(ButtonImages images, std::function<void()> onTap) : onTap(std::move(onTap)) {
    setImages(std::move(images));
}

void Button::setImages(ButtonImages images) {
    m_images = std::move(images);
    m_textures = {loadTexture(m_images.normal), loadTexture(m_images.pressed), loadTexture(m_images.disabled)};
    showState();
}

void Button::setEnabled(bool enabled) {
    m_enabled = enabled;
    showState();
}

void Button::setPressed(bool pressed) {
    m_pressed = pressed;
    showState();
}

void Button::showState() {
    if (!m_enabled && !m_images.disabled.empty())
        setImage(m_images.disabled);
    else if (m_enabled && m_pressed && !m_images.pressed.empty())
        setImage(m_images.pressed);
    else
        setImage(m_images.normal);
}

void Button::activate() {
    // A copy, since the callback may give the button another one.
    if (const std::function<void()> callback = onTap)
        callback();
}

Quad Button::quad(const Transform& toScreen) const {
    const float grow = m_pressed ? pressedScale : 1;
    // The shift keeps the centre in place: at width 100 and scale 1.2 it is 50 * -0.2 = -10, so
    // the image spans -10 to 110.
    return Sprite::quad(toScreen * Transform{{grow, grow}, size().centre() * (1 - grow)});
}

void Toggle::activate() {
    // The shown set is copied into m_other before it is replaced, so the next tap swaps them back.
    setImages(std::exchange(m_other, images()));
    Button::activate();
}

} // namespace engine
