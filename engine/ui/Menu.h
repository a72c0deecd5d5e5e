#pragma once

#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"

namespace engine {

/// A layer of buttons. It claims a touch only on a visible, enabled one, and swallows it; the press follows the finger
/// from button to button and fires on release. Its opacity and colour pass to its children.
class Menu : public Layer {
public:
    Claim touchBegan(Vec2 point) override;
    void touchMoved(Vec2 point) override;
    void touchEnded(Vec2 point) override;
    void touchCancelled() override;

    void drawTree(Canvas& canvas, const Transform& parentToScreen) override;

private:
    Ref<Button> buttonAt(Vec2 point) const;
    void hold(const Ref<Button>& button);

    std::weak_ptr<Button> m_held;
};

inline Ref<Menu> menu() {
    return std::make_shared<Menu>();
}

} // namespace engine
