#pragma once

#include "engine/scene/Runner.h"

namespace velmora {

/// The game's front door for the engine: launch, background and foreground. Only it knows every screen.
class AppEntry : public engine::Application {
public:
    AppEntry();

    engine::SurfaceFormat surfaceFormat() const override;
    bool launch(engine::Runner& runner) override;
    void enterBackground(engine::Runner& runner) override;
    void enterForeground(engine::Runner& runner) override;
};

} // namespace velmora
