#pragma once

#include <optional>
#include <string>

namespace engine::web {

/// The origin of the pages in the asset tree: "asset://game/a/b.html" is the asset "a/b.html".
inline constexpr const char* AssetOrigin = "asset://game";

/// An address that the web view can load: http, https or an asset.
class Url {
public:
    static std::optional<Url> parse(const std::string& text);

    /// Where a reference on the page at this address leads. Only an asset may lead to another asset.
    std::optional<Url> resolve(const std::string& reference) const;

    /// The address without its fragment.
    const std::string& resource() const { return m_resource; }
    const std::string& fragment() const { return m_fragment; }
    /// Begins with a slash and has no ".." in it.
    const std::string& path() const { return m_path; }
    bool isAsset() const { return m_resource.starts_with(AssetOrigin); }
    bool isLoopback() const { return m_host == "127.0.0.1" || m_host == "localhost" || m_host == "[::1]"; }

private:
    Url() = default;
    static std::optional<Url> join(const std::string& base, const std::string& reference);

    std::string m_resource;
    std::string m_host;
    std::string m_path;
    std::string m_fragment;
};

} // namespace engine::web
