#pragma once

#include "AppEntry.h"
#include "tests/support/Harness.h"
#include "ui/Navigation.h"

namespace testing_support {

/// The harness with the whole game in it, as after a fresh install. Prepare the save, then `launch` or `open`.
class Game : public Harness {
public:
    explicit Game(const Options& options = {});

    /// Starts the application as the host does, at the logo.
    void launch();
    /// Goes straight to a screen.
    void open(velmora::ScreenId screen);
    /// Ends the application and launches it again on the same save.
    void restart();

    void enterBackground() { m_app.enterBackground(runner()); }
    void enterForeground() { m_app.enterForeground(runner()); }

    velmora::ScreenId screen();
    /// Steps until that screen runs; false when the time ran out first.
    bool runUntilScreen(velmora::ScreenId screen, float maxSeconds = 60);

private:
    velmora::AppEntry m_app;
};

} // namespace testing_support
