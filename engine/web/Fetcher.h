#pragma once

#include "engine/web/LoadError.h"
#include "engine/web/Url.h"

#include <chrono>

namespace engine::web {

struct Resource {
    /// Where it came from, after any redirects.
    Url url;
    /// The media type that the server named, if any.
    std::string type;
    std::string body;
};

/// Fetches one page and its parts, which share one allowance of time. It blocks, so keep it off the main thread.
class Fetcher {
public:
    Fetcher(std::string assetFolder, std::chrono::milliseconds timeLimit);

    /// Throws `LoadError`.
    Resource fetch(const Url& url, std::size_t maxBytes) const;

private:
    Resource readAsset(const Url& url) const;
    Resource download(const Url& url, std::size_t maxBytes) const;

    std::string m_assetFolder;
    std::chrono::steady_clock::time_point m_deadline;
};

} // namespace engine::web
