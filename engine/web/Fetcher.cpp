/*
 * Loads a resource from the asset folder or over HTTP with libcurl, and reports failures as
 * LoadError. The constructor fixes one deadline, and each download gets only the time left until
 * then, so a slow page leaves less for its parts. While a download runs, receive gathers the body
 * in a Transfer on download's stack.
 */
#include "engine/web/Fetcher.h"

#include <curl/curl.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace engine::web {
namespace {

constexpr const char* Protocols = "http,https";
constexpr long MaxRedirects = 5;

struct Transfer {
    std::size_t maxBytes;
    std::string body{};
};

std::size_t receive(char* data, std::size_t /*one*/, std::size_t count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    // Returning less than count makes libcurl stop with CURLE_WRITE_ERROR, which download reports
    // as too large. A body of exactly maxBytes still passes.
    if (transfer.body.size() + count > transfer.maxBytes)
        return 0;
    transfer.body.append(data, count);
    return count;
}

std::string textInfo(CURL* curl, CURLINFO which) {
    // Stays null when there is no such text, as when the server names no content type. The text
    // belongs to the handle, so it is copied before the handle goes.
    const char* text = nullptr;
    curl_easy_getinfo(curl, which, &text);
    return text ? text : "";
}

} // namespace

Fetcher::Fetcher(std::string assetFolder, std::chrono::milliseconds timeLimit)
    : m_assetFolder(std::move(assetFolder)), m_deadline(std::chrono::steady_clock::now() + timeLimit) {}

Resource Fetcher::fetch(const Url& url, std::size_t maxBytes) const {
    return url.isAsset() ? readAsset(url) : download(url, maxBytes);
}

Resource Fetcher::readAsset(const Url& url) const {
    const std::ifstream file(m_assetFolder + url.path(), std::ios::binary);
    std::ostringstream body;
    if (!(body << file.rdbuf()))
        throw LoadError("no such asset");
    return {url, {}, std::move(body).str()};
}

Resource Fetcher::download(const Url& url, std::size_t maxBytes) const {
    using namespace std::chrono;
    const long timeLeft = duration_cast<milliseconds>(m_deadline - steady_clock::now()).count();
    // To libcurl a timeout of 0 means no limit, so a spent allowance must not reach the options.
    if (timeLeft <= 0)
        throw LoadError("out of time");

    // A static local is initialised once, even when several threads arrive together.
    static const CURLcode started = curl_global_init(CURL_GLOBAL_DEFAULT);
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), curl_easy_cleanup);
    if (started != CURLE_OK || !handle)
        throw LoadError("libcurl did not start");

    CURL* curl = handle.get();
    Transfer transfer{maxBytes};
    curl_easy_setopt(curl, CURLOPT_URL, url.resource().c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, Protocols);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, Protocols);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, MaxRedirects);
    // Without this, the body of an error answer, status 400 and up, would come back as the
    // resource.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeLeft);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // A proxy would look for the server on its own machine.
    if (url.isLoopback())
        curl_easy_setopt(curl, CURLOPT_PROXY, "");

    if (const CURLcode result = curl_easy_perform(curl); result != CURLE_OK)
        throw LoadError(result == CURLE_WRITE_ERROR ? "too large" : curl_easy_strerror(result));
    return {url.resolve(textInfo(curl, CURLINFO_EFFECTIVE_URL)).value_or(url), textInfo(curl, CURLINFO_CONTENT_TYPE),
            std::move(transfer.body)};
}

} // namespace engine::web
