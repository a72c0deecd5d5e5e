#pragma once

#include "engine/web/PageLoader.h"

#include <future>

namespace engine::web {

/// A page that is loading on a thread of its own. Dropping it calls the load off without waiting for it.
class PageLoad {
public:
    PageLoad(Url url, Medium medium, std::chrono::milliseconds timeLimit);
    PageLoad(const PageLoad&) = delete;
    PageLoad& operator=(const PageLoad&) = delete;
    ~PageLoad();

    bool finished() const;
    /// Once, when it has finished. Throws what the load threw.
    Page take() { return m_page.get(); }

private:
    std::stop_source m_stop;
    std::future<Page> m_page;
};

} // namespace engine::web
