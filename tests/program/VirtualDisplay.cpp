/*
 * Runs a private X server and drives the window on it for the program tests. The constructor
 * leaves the display number in m_name; clicks and key presses then go through an xdotool process
 * with that name as DISPLAY, while closing sends an Xlib message. Each action looks the window up
 * again, so no id is kept between calls.
 */
#include "tests/program/VirtualDisplay.h"

#include <X11/Xlib.h>

#include <memory>
#include <stdexcept>

using testing_support::Process;

// The server picks a free display and names it on its standard output once it is ready.
VirtualDisplay::VirtualDisplay()
    : m_server({"sh", "-c", "exec Xvfb -displayfd 1 -screen 0 1280x720x24 -nolisten tcp -noreset 2>/dev/null"}, {}) {
    // The newline ends the number, so waiting for it keeps stoi from reading half of one.
    if (!m_server.awaitOutput("\n"))
        throw std::runtime_error("Xvfb did not start");
    m_name = ':' + std::to_string(std::stoi(m_server.output()));
}

void VirtualDisplay::click(Point point) const {
    xdotool({"mousemove", "--window", window(), std::to_string(point.x), std::to_string(point.y), "click", "1"});
}

void VirtualDisplay::pressEscape() const {
    // No window manager hands out focus, so it is set first; --sync waits until it has taken
    // effect.
    xdotool({"windowfocus", "--sync", window(), "key", "Escape"});
}

void VirtualDisplay::closeWindow() const {
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(m_name.c_str()), XCloseDisplay);
    if (!display)
        throw std::runtime_error("cannot open " + m_name);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = std::stoul(window());
    event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    // The event may still sit in Xlib's buffer here; XCloseDisplay flushes it when the pointer
    // goes out of scope.
    XSendEvent(display.get(), event.xclient.window, False, NoEventMask, &event);
}

std::string VirtualDisplay::window() const {
    // --sync blocks until a visible window has this exact title. stoul keeps the first id and
    // drops the newline after it.
    return std::to_string(std::stoul(xdotool({"search", "--sync", "--onlyvisible", "--name", "^Velmora$"})));
}

std::string VirtualDisplay::xdotool(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "xdotool");
    Process tool(arguments, {{"DISPLAY", m_name}});
    if (tool.awaitExit() != 0)
        throw std::runtime_error("xdotool " + arguments.at(1) + " failed: " + tool.output());
    return tool.output();
}
