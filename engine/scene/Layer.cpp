/*
 * Sizes a layer once, from the current runner's visible size, so a runner must exist first; a
 * colour layer draws one quad of its own size.
 */
#include "engine/scene/Layer.h"

#include "engine/gfx/Canvas.h"
#include "engine/scene/Scene.h"

namespace engine {

Layer::Layer() {
    setSize(visibleSize());
}

void ColorLayer::draw(Canvas& canvas, const Transform& toScreen) {
    canvas.quads.push_back({.target = toScreen.apply(Rect{{}, size()}), .color = color, .opacity = opacity});
}

} // namespace engine
