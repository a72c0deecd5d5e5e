#pragma once

// The opening and the ending, page by page.

#include "engine/action/Action.h"

#include <string>
#include <vector>

namespace velmora {

/// An image that a page brings in, and all that it does from then on.
struct Cue {
    /// An image starts transparent in the middle of the screen, unless its kind says otherwise.
    enum class Kind {
        Picture,
        Text,   ///< In the player's language.
        Opaque, ///< There from the first moment.
        Title,  ///< Stands on the bottom edge of a 16:9 screen.
    };

    std::string name; ///< Of its file in "6opening/".
    Kind kind;
    int z;
    engine::Action action = engine::wait(0);
};

struct Page {
    enum class Turn { OnTap, ByItself };

    /// The images of earlier pages that fade out as this one begins.
    std::vector<std::string> goes{};
    std::vector<Cue> comes;
    /// How long the page plays before it can turn.
    float seconds;
    Turn turn = Turn::OnTap;
};

std::vector<Page> openingPages();
std::vector<Page> endingPages();

/// What happens to an image that goes.
engine::Action fadeAway();

} // namespace velmora
