#include "engine/web/PageLoad.h"

namespace engine::web {
namespace {

std::string packedPage(const Url& url, const Medium& medium, std::chrono::milliseconds timeLimit) {
    // Fetching ends early enough for a page to be laid out without the parts that are late.
    return pack(layOutPage(url, Fetcher(medium.assetFolder, timeLimit * 2 / 3), medium));
}

} // namespace

PageLoad::PageLoad(const Url& url, const Medium& medium, std::chrono::milliseconds timeLimit)
    : m_child([&] { return packedPage(url, medium, timeLimit); }, timeLimit),
      m_page(std::async(std::launch::async, [this] { return unpack(m_child.output(m_stop.get_token())); })) {}

} // namespace engine::web
