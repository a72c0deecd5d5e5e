#pragma once

#include "engine/scene/Node.h"

namespace engine {

/// A clear sheet of the screen's size. It is placed by its bottom left corner, whatever its anchor.
class Layer : public Node {
public:
    Layer();

protected:
    Transform toParent() const override { return {scale, position}; }
};

/// A layer filled with its colour.
class ColorLayer : public Layer {
public:
    explicit ColorLayer(Color fill) { color = fill; }

protected:
    void draw(Canvas& canvas, const Transform& toScreen) override;
};

inline Ref<Layer> layer() {
    return std::make_shared<Layer>();
}
inline Ref<ColorLayer> colorLayer(Color fill) {
    return std::make_shared<ColorLayer>(fill);
}

} // namespace engine
