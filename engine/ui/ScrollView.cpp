/*
 * Moves a layer sideways under a finger and lets it run on after release. Touches move the content
 * at once and add the distance to m_dragged, which coast turns into a speed at each step. Both
 * move the content through scrollTo, which holds the range and reports changes.
 */
#include "engine/ui/ScrollView.h"

#include "engine/gfx/Canvas.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

namespace engine {
namespace {

/// The share of its speed that the content keeps from step to step, and the speed at which it stops.
constexpr float Friction = 0.9F;
constexpr float RestingSpeed = 0.5F;

} // namespace

ScrollView::ScrollView(Size viewSize, Ref<Layer> content) : m_content(add(std::move(content))) {
    setSize(viewSize);
    everyStep([this](float) { coast(); });
}

void ScrollView::scrollTo(float x) {
    // A view of 300 on content of 1000 allows -700 to 0. The inner min keeps narrower content at 0
    // and the clamp's bounds in order.
    x = std::clamp(x, std::min(0.0F, size().width - m_content->size().width), 0.0F);
    if (x == m_content->position.x)
        return;
    m_content->position.x = x;
    if (onScroll)
        onScroll();
}

Claim ScrollView::touchBegan(Vec2 point) {
    if (!screenBounds().contains(point))
        return Claim::Pass;
    m_fingerX = point.x;
    m_dragged = 0;
    m_speed = 0;
    return Claim::Share;
}

void ScrollView::touchMoved(Vec2 point) {
    const float moved = point.x - m_fingerX.value_or(point.x);
    m_fingerX = point.x;
    m_dragged += moved;
    scrollTo(m_content->position.x + moved);
}

void ScrollView::touchEnded(Vec2 /*point*/) {
    m_fingerX.reset();
}

void ScrollView::touchCancelled() {
    m_fingerX.reset();
    m_speed = 0;
}

void ScrollView::coast() {
    if (m_fingerX) {
        // A steady drag of 8 a step gives speeds of 4, 6, 7. A finger at rest halves the speed
        // each step, so a pause before release takes the throw away.
        m_speed = (m_speed + std::exchange(m_dragged, 0)) / 2;
    } else if (std::abs(m_speed) > RestingSpeed) {
        m_speed *= Friction;
        scrollTo(m_content->position.x + m_speed);
    }
}

void ScrollView::drawTree(Canvas& canvas, const Transform& parentToScreen) {
    const std::size_t first = canvas.quads.size();
    Layer::drawTree(canvas, parentToScreen);
    // This replaces any clip that a child has set on its quads.
    for (Quad& quad : std::span(canvas.quads).subspan(first))
        quad.clip = parentToScreen.apply(bounds());
}

} // namespace engine
