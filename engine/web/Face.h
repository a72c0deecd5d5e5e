#pragma once

#include <string>

namespace engine::web {

/// A font file in the asset tree, and the text that it draws.
struct Face {
    std::string path;
    bool bold = false;
    bool italic = false;
    bool monospace = false;
    /// Slanted by the browser: an italic for a face that has none of its own.
    bool slanted = false;
};

} // namespace engine::web
