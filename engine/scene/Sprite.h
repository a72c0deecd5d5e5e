#pragma once

#include "engine/gfx/Canvas.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

/// An image from the asset tree, tinted by the node's colour. It may start without one.
class Sprite : public Node {
public:
    explicit Sprite(const std::string& image = {}) { setImage(image); }

    /// Mirrors the image left to right, and not the children.
    bool mirrored = false;
    /// Degrees clockwise about the anchor. Like mirroring it turns the image, not the children or the bounds.
    float rotation = 0;
    Blend blend = Blend::Normal;
    Filter filter = Filter::Linear;

    /// The sprite takes the new image's size.
    void setImage(const std::string& image);
    const std::string& image() const { return m_image; }

protected:
    void draw(Canvas& canvas, const Transform& toScreen) override;
    /// The quad that shows the whole image, for subclasses to adjust.
    virtual Quad quad(const Transform& toScreen) const;

private:
    std::string m_image;
    Ref<const Texture> m_texture;
};

inline Ref<Sprite> sprite(const std::string& image = {}) {
    return std::make_shared<Sprite>(image);
}

} // namespace engine
