#pragma once

#include "engine/ui/Menu.h"

namespace velmora {

/// A menu for the inside of a scrolling area. It lets every touch through to the area beneath, and a touch that has
/// travelled is a drag, which fires no button.
class ScrollMenu : public engine::Menu {
public:
    /// An empty menu that takes the touches which begin inside this rectangle of the screen.
    static engine::Ref<ScrollMenu> nullcreate(engine::Vec2 pos, engine::Size size);
    /// The same with these buttons, back to front.
    static engine::Ref<ScrollMenu> createWithArray(engine::Vec2 pos, engine::Size size,
                                                   const std::vector<engine::Ref<engine::Button>>& items);

    /// A rectangle without an area is reported and changes nothing.
    void setScrollView(engine::Vec2 pos, engine::Size size);
    bool isTouchInside(engine::Vec2 point) const { return m_ScrollRect && m_ScrollRect->contains(point); }

    engine::Claim touchBegan(engine::Vec2 point) override;
    void touchEnded(engine::Vec2 point) override;

private:
    engine::Vec2 m_TouchStart;
    std::optional<engine::Rect> m_ScrollRect;
};

} // namespace velmora
