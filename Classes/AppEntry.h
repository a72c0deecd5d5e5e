#pragma once

#include "engine/scene/Runner.h"

namespace velmora {

/// The game's front door for the engine: launch, background and foreground. Only it knows every screen.
class AppEntry : public engine::Application {
public:
    /// The width always spans the screen; the height is that of the tallest screen.
    static constexpr engine::Size DESIGN_SIZE{1280, 960};

    AppEntry();

    engine::SurfaceFormat surfaceFormat() const override;
    bool launch(engine::Runner& runner) override;
    void enterBackground(engine::Runner& runner) override;
    void enterForeground(engine::Runner& runner) override;
};

} // namespace velmora
