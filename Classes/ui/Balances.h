#pragma once

#include "engine/scene/Layer.h"
#include "engine/ui/Label.h"

namespace velmora {

/// The gold and vesk amounts along the top of a menu screen, each with its plus button.
class Balances : public engine::Layer {
public:
    Balances(std::function<void()> buyGold, std::function<void()> buyVesk);

    /// Shows the stored amounts. Screens call it from their `UITick`.
    void refresh();

private:
    engine::Ref<engine::Label> m_GoldLabel;
    engine::Ref<engine::Label> m_VeskLabel;
};

/// The seconds between two calls of a screen's `UITick`.
inline constexpr float UI_TICK_SECONDS = 0.5F;

} // namespace velmora
