#pragma once

#include "engine/scene/Sprite.h"

#include <array>

namespace engine {

/// A state without an image of its own shows the normal one.
struct ButtonImages {
    std::string normal{};
    std::string pressed{};
    std::string disabled{};
};

/// A place and a function. It answers touches as a child of a `Menu`; `image()` is that of its present state.
class Button : public Sprite {
public:
    explicit Button(ButtonImages images, std::function<void()> onTap = {});

    std::function<void()> onTap;
    /// How much the image grows while it is held.
    float pressedScale = 1;

    const ButtonImages& images() const { return m_images; }
    void setImages(ButtonImages images);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool pressed() const { return m_pressed; }
    void setPressed(bool pressed);

    virtual void activate();

protected:
    Quad quad(const Transform& toScreen) const override;

private:
    void showState();

    ButtonImages m_images;
    /// Keeps every state's image in the cache.
    std::array<Ref<const Texture>, 3> m_textures;
    bool m_enabled = true;
    bool m_pressed = false;
};

/// A button with two faces. A tap turns it to the other one and then calls back.
class Toggle : public Button {
public:
    Toggle(ButtonImages shown, ButtonImages other, std::function<void()> onTap)
        : Button(std::move(shown), std::move(onTap)), m_other(std::move(other)) {}

    void activate() override;

private:
    ButtonImages m_other;
};

inline Ref<Button> button(ButtonImages images, std::function<void()> onTap = {}) {
    return std::make_shared<Button>(std::move(images), std::move(onTap));
}

} // namespace engine
