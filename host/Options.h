#pragma once

#include "engine/Geometry.h"

#include <string>
#include <variant>

namespace host {

/// What the command line asks for.
struct Options {
    engine::Size windowSize{1280, 720};
    /// Empty shows the news page that ships with the game.
    std::string newsServer;
    bool verbose = false;
};

/// The options or, once help or a complaint with the usage has been printed, the status to exit with.
std::variant<Options, int> parseOptions(int argc, const char* const* argv);

} // namespace host
