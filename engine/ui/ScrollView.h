#pragma once

#include "engine/scene/Layer.h"

namespace engine {

/// A window onto content that is wider than itself. It clips, follows a sideways drag with some inertia and stops at
/// the ends. It does not swallow touches.
class ScrollView : public Layer {
public:
    /// The content's own size sets how far it scrolls; it starts at its left end.
    ScrollView(Size viewSize, Ref<Layer> content);

    /// The delegate: called whenever the content has moved.
    std::function<void()> onScroll;

    /// Moves the content to this x (0 or less), held within its ends.
    void scrollTo(float x);

    Claim touchBegan(Vec2 point) override;
    void touchMoved(Vec2 point) override;
    void touchEnded(Vec2 point) override;
    void touchCancelled() override;
    void drawTree(Canvas& canvas, const Transform& parentToScreen) override;

private:
    void coast();

    Ref<Layer> m_content;
    /// The finger's last x while it is down.
    std::optional<float> m_fingerX;
    /// Both in units a step.
    float m_dragged = 0;
    float m_speed = 0;
};

} // namespace engine
