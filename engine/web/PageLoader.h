#pragma once

#include "engine/web/Fetcher.h"
#include "engine/web/Page.h"

namespace engine::web {

/// What a page is laid out for.
struct Medium {
    /// In CSS pixels.
    Size viewport;
    /// Each word takes the first of these that has its characters. There is at least one.
    std::vector<Ref<Font>> fonts;
    /// What `:lang()` matches.
    std::string language;
};

/// Fetches a page with its style sheets and images, and lays it out. Throws `LoadError` when the page itself cannot be
/// shown; a part that fails is left out. It blocks, and may run on any thread.
Page loadPage(const Url& url, const Fetcher& fetcher, const Medium& medium);

} // namespace engine::web
