#pragma once

#include "browser/Options.h"

#include <string>
#include <vector>

namespace browser {

/// A fontconfig file that knows the faces of `fontsFolder` alone and picks them as the game does: for each style of
/// text its faces in the game's order (the game lists the faces of its language first), then the faces of the nearest
/// styles, so that every generic family (and the default, the first face) draws with the game's own files.
std::string fontConfig(const std::string& fontsFolder, const std::string& cacheFolder,
                       const std::vector<engine::web::Face>& faces);

} // namespace browser
