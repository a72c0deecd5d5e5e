/*
 * Limits a menu to a rectangle and tells taps from drags. `touchBegan` notes where the finger
 * landed, and `touchEnded` compares against that point before it lets the base menu fire a button.
 */
#include "ui/ScrollMenu.h"

#include "engine/platform/Log.h"

#include <cmath>

namespace velmora {

using namespace engine;

namespace {

/// How far a finger may travel along either axis and still tap.
constexpr float TAP_TOLERANCE = 20;

} // namespace

Ref<ScrollMenu> ScrollMenu::nullcreate(Vec2 pos, Size size) {
    return createWithArray(pos, size, {});
}

Ref<ScrollMenu> ScrollMenu::createWithArray(Vec2 pos, Size size, const std::vector<Ref<Button>>& items) {
    auto created = std::make_shared<ScrollMenu>();
    created->setScrollView(pos, size);
    int z = 0;
    // Rising z puts later items in front of earlier ones.
    for (const auto& item : items)
        created->add(item, z++);
    return created;
}

void ScrollMenu::setScrollView(Vec2 pos, Size size) {
    // A new menu whose rectangle is refused has none at all, and so passes on every touch.
    if (size.width > 0 && size.height > 0)
        m_ScrollRect = Rect{pos, size};
    else
        log::warning("{}:{}: ScrollMenu::setScrollView is fail !!!", __FILE__, __LINE__);
}

Claim ScrollMenu::touchBegan(Vec2 point) {
    if (!isTouchInside(point))
        return Claim::Pass;
    m_TouchStart = point;
    return Menu::touchBegan(point) == Claim::Pass ? Claim::Pass : Claim::Share;
}

void ScrollMenu::touchEnded(Vec2 point) {
    // Each axis is judged alone: 15 across and 15 down is still a tap, 21 along one is a drag.
    const Vec2 travelled = point - m_TouchStart;
    if (std::abs(travelled.x) > TAP_TOLERANCE || std::abs(travelled.y) > TAP_TOLERANCE)
        touchCancelled();
    else
        Menu::touchEnded(point);
}

} // namespace velmora
