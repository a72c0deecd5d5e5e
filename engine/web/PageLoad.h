#pragma once

#include "engine/web/ChildProcess.h"
#include "engine/web/Layout.h"

#include <future>
#include <stop_token>

namespace engine::web {

/// A page that is loading in the background. Dropping it calls the load off.
class PageLoad {
public:
    PageLoad(const Url& url, const Medium& medium, std::chrono::milliseconds timeLimit);
    PageLoad(const PageLoad&) = delete;
    PageLoad& operator=(const PageLoad&) = delete;
    ~PageLoad() { m_stop.request_stop(); }

    bool finished() const { return m_page.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
    /// Once, when it has finished. Throws what the load threw.
    Page take() { return m_page.get(); }

private:
    ChildProcess m_child;
    std::stop_source m_stop;
    std::future<Page> m_page;
};

} // namespace engine::web
