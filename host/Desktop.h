#pragma once

// Where things are on a desktop. Each throws `std::runtime_error`, with one line for the player, when it finds nothing.

#include <string>

namespace host {

/// "assets" beside the program, whatever the working directory.
std::string findAssetFolder();

/// "velmora" in $XDG_DATA_HOME, or in ~/.local/share.
std::string findDataFolder();

/// Points SDL at the desktop's display, and keeps it open while it lives. Left to itself SDL would settle for drawing
/// where nobody can see it.
class Display {
public:
    Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;
    ~Display();
};

} // namespace host
