/*
 * Takes a node's size from its texture and shows it as one quad, which subclasses can alter
 * through `quad`. Without a texture the size is empty and nothing is drawn.
 */
#include "engine/scene/Sprite.h"

namespace engine {

void Sprite::setImage(const std::string& image) {
    // Kept even when no texture comes back.
    m_image = image;
    m_texture = loadTexture(image);
    setSize(m_texture ? m_texture->size : Size{});
}

Quad Sprite::quad(const Transform& toScreen) const {
    return {.texture = m_texture,
            .target = toScreen.apply(Rect{{}, size()}),
            .color = color,
            .opacity = opacity,
            .blend = blend,
            .filter = filter,
            .mirrored = mirrored,
            .rotation = rotation,
            .pivot = anchor};
}

void Sprite::draw(Canvas& canvas, const Transform& toScreen) {
    if (m_texture)
        canvas.quads.push_back(quad(toScreen));
}

} // namespace engine
