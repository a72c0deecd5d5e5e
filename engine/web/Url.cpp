/*
 * Splits and resolves addresses with libcurl's URL parser. Parsing and resolving both end in join,
 * which sets the base on a handle, then the reference over it, and reads the parts back.
 */
#include "engine/web/Url.h"

#include <curl/curl.h>

#include <memory>

namespace engine::web {
namespace {

/// Empty when the address has no such part.
std::string part(CURLU* url, CURLUPart which) {
    char* text = nullptr;
    if (curl_url_get(url, which, &text, 0) != CURLUE_OK)
        return {};
    // libcurl allocated the text, so curl_free must release it, after the return has copied it.
    const std::unique_ptr<char, decltype(&curl_free)> owner(text, curl_free);
    return text;
}

} // namespace

std::optional<Url> Url::parse(const std::string& text) {
    return join(text, {});
}

std::optional<Url> Url::resolve(const std::string& reference) const {
    if (reference.starts_with('#')) {
        Url place = *this;
        place.m_fragment = reference.substr(1);
        return place;
    }
    auto target = join(m_resource, reference);
    if (target && target->isAsset() && !isAsset())
        return std::nullopt;
    return target;
}

std::optional<Url> Url::join(const std::string& base, const std::string& reference) {
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), curl_url_cleanup);
    const auto goTo = [&](const std::string& text) {
        return curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
    };
    if (!goTo(base) || (!reference.empty() && !goTo(reference)))
        return std::nullopt;

    Url url;
    url.m_host = part(handle.get(), CURLUPART_HOST);
    url.m_path = part(handle.get(), CURLUPART_PATH);
    url.m_fragment = part(handle.get(), CURLUPART_FRAGMENT);
    // Cleared only once read, so that the resource comes out without it; isAsset below needs the
    // resource set.
    curl_url_set(handle.get(), CURLUPART_FRAGMENT, nullptr, 0);
    url.m_resource = part(handle.get(), CURLUPART_URL);

    const std::string scheme = part(handle.get(), CURLUPART_SCHEME);
    if (scheme != "http" && scheme != "https" && !url.isAsset())
        return std::nullopt;
    return url;
}

} // namespace engine::web
