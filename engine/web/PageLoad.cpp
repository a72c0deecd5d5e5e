#include "engine/web/PageLoad.h"

#include "engine/platform/System.h"

namespace engine::web {
namespace {

bool isReady(const std::future<Page>& page) {
    return page.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

/// A future waits for its thread when it is destroyed, so one that is no longer wanted stays here until it has ended.
void abandon(std::future<Page> page) {
    static std::vector<std::future<Page>> abandoned;
    abandoned.push_back(std::move(page));
    std::erase_if(abandoned, isReady);
}

} // namespace

PageLoad::PageLoad(Url url, Medium medium, std::chrono::milliseconds timeLimit)
    : m_page(std::async(std::launch::async, loadPage, std::move(url),
                        Fetcher(assetFile(""), timeLimit, m_stop.get_token()), std::move(medium))) {}

PageLoad::~PageLoad() {
    m_stop.request_stop();
    if (m_page.valid())
        abandon(std::move(m_page));
}

bool PageLoad::finished() const {
    return isReady(m_page);
}

} // namespace engine::web
