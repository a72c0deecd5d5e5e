#pragma once

#include "engine/web/Faces.h"
#include "engine/web/Fetcher.h"
#include "engine/web/Page.h"

namespace engine::web {

/// What a page is laid out for.
struct Medium {
    /// In CSS pixels.
    Size viewport;
    std::string assetFolder;
    /// In that folder. Each word takes the first face of its style that has its characters.
    std::vector<Face> fonts;
    /// What `:lang()` matches.
    std::string language;
};

/// Fetches a page with its style sheets and images, and lays it out. Throws `LoadError` when the page itself cannot be
/// shown; a part that fails is left out. A hostile page can crash or hang it: run it in a `ChildProcess`.
Page layOutPage(const Url& url, const Fetcher& fetcher, const Medium& medium);

} // namespace engine::web
