#pragma once

#include "tests/support/Process.h"

/// An X server of its own with no screen and no window manager, and a mouse and keyboard for the one window on it.
/// Whatever fails throws.
class VirtualDisplay {
public:
    VirtualDisplay();

    /// The value for DISPLAY.
    const std::string& name() const { return m_name; }

    /// In pixels from the top left corner of the window.
    struct Point {
        int x;
        int y;
    };
    void click(Point point) const;
    void pressEscape() const;
    /// Asks the window to close, as the button in its frame would.
    void closeWindow() const;

private:
    std::string window() const;
    std::string xdotool(std::vector<std::string> arguments) const;

    testing_support::Process m_server;
    std::string m_name;
};
