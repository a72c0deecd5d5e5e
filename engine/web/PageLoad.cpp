#include "engine/web/PageLoad.h"

#include "engine/web/Isolation.h"

namespace engine::web {
namespace {

Page loadInIsolation(const Url& url, const Medium& medium, std::chrono::milliseconds timeLimit,
                     const std::stop_token& stop) {
    // Fetching ends early enough for a page to be laid out without the parts that are late.
    const Fetcher fetcher(medium.assetFolder, timeLimit * 2 / 3);
    return unpack(runIsolated([&] { return pack(layOutPage(url, fetcher, medium)); }, timeLimit, stop));
}

} // namespace

PageLoad::PageLoad(Url url, Medium medium, std::chrono::milliseconds timeLimit)
    : m_page(std::async(std::launch::async, loadInIsolation, std::move(url), std::move(medium), timeLimit,
                        m_stop.get_token())) {}

} // namespace engine::web
