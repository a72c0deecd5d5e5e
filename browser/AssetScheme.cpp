/*
 * Turns an asset address into a file below a root folder, and that file into bytes with a MIME
 * type. `assetPath` decodes the address segment by segment, then checks where the result really
 * lies on disk. `readAsset` does not check the path against the root, so it should be given what
 * `assetPath` returned. Failures come back as an empty optional with a reason in `error`, which
 * success leaves untouched.
 */
#include "browser/AssetScheme.h"

#include "engine/gfx/PngFile.h"
#include "engine/gfx/Texture.h"

#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>

namespace browser {

using namespace engine;
namespace {

constexpr std::string_view Prefix = "asset://game/";

/// Stored, not packed: the page waits for its pictures, and the bytes only travel through memory to the web process.
constexpr int PngLevel = 0;

/// A picture that the baker kept whole, or did not touch, is already what the game shows.
bool alreadyWhole(std::string_view png) {
    const std::optional<kept::Header> header = kept::readHeader(png);
    // Without a readable header this gives false, so `readAsset` tries to decode the picture and
    // reports it if that fails. A header without a kept chunk gives true, and the bytes go out
    // unchanged.
    if (!header || !header->kept)
        return header.has_value();
    const kept::Chunk& chunk = *header->kept;
    return chunk.opaque && chunk.left == 0 && chunk.top == 0 && chunk.width == header->width &&
           chunk.height == header->height;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/// Null for a broken escape, or one that hides a separator or a zero byte.
std::optional<std::string> decoded(std::string_view segment) {
    std::string out;
    for (std::size_t i = 0; i < segment.size(); ++i) {
        if (segment[i] != '%') {
            out += segment[i];
            continue;
        }
        // Both digits must be there: "%41" passes, since 2 < 3, while "ab%4" stops at i = 2, since
        // 4 >= 4.
        if (i + 2 >= segment.size())
            return std::nullopt;
        const int high = hexDigit(segment[i + 1]);
        const int low = hexDigit(segment[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        const char c = static_cast<char>(high * 16 + low);
        // Tested after decoding, as "%2F" gives 2 * 16 + 15 = 47, a slash that the split into
        // segments never saw.
        if (c == '/' || c == '\\' || c == '\0')
            return std::nullopt;
        out += c;
        // The loop's own step passes the third character. Output is not decoded again, so "%2541"
        // becomes "%41".
        i += 2;
    }
    return out;
}

// Folds only the ASCII capitals of `text`, so `end` must be given in lower case.
bool endsWith(std::string_view text, std::string_view end) {
    if (text.size() < end.size())
        return false;
    for (std::size_t i = 0; i < end.size(); ++i) {
        const char c = text[text.size() - end.size() + i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != end[i])
            return false;
    }
    return true;
}

} // namespace

std::optional<std::string> assetPath(const std::string& root, std::string_view address, std::string& error) {
    if (!address.starts_with(Prefix)) {
        error = "not an address of the game's assets";
        return std::nullopt;
    }
    std::string_view path = address.substr(Prefix.size());
    // Cut before decoding, so an escaped "%3F" stays part of a file name.
    path = path.substr(0, path.find_first_of("?#"));
    std::string file = root;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const std::optional<std::string> name = decoded(segment);
        if (!name || *name == "." || *name == "..") {
            error = "a path that leaves the asset tree";
            return std::nullopt;
        }
        // Empty segments are dropped: "a//b" names a/b. An empty path leaves the root itself,
        // which the test for a regular file refuses.
        if (!name->empty())
            file += "/" + *name;
    }

    const std::unique_ptr<char, decltype(&std::free)> real(realpath(file.c_str(), nullptr), &std::free);
    struct stat status {};
    if (!real || stat(real.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        error = "no such asset";
        return std::nullopt;
    }
    const std::string resolved = real.get();
    // Symbolic links are resolved by now, so one that points outside is caught. The comparison is
    // textual: `root` must itself be resolved and have no slash at its end. The added slash keeps
    // a root "/x/data" from accepting "/x/data-old/a.png".
    if (!resolved.starts_with(root + "/")) {
        error = "a path that leaves the asset tree";
        return std::nullopt;
    }
    return resolved;
}

std::optional<AssetFile> readAsset(const std::string& file, std::string& error) {
    std::ifstream stream(file, std::ios::binary);
    AssetFile asset{std::string(std::istreambuf_iterator<char>(stream), {}), mimeTypeOf(file)};
    // A failed open leaves the stream neither good nor at its end.
    if (!stream.good() && !stream.eof()) {
        error = "unreadable asset";
        return std::nullopt;
    }
    if (asset.mimeType == "image/png" && !alreadyWhole(asset.bytes)) {
        asset.bytes = encodePng(wholePicture(asset.bytes), PngLevel);
        if (asset.bytes.empty()) {
            error = "broken picture";
            return std::nullopt;
        }
    }
    return asset;
}

std::string mimeTypeOf(std::string_view path) {
    // The size must equal the number of entries: a spare one would have an empty extension, which
    // `endsWith` finds in every path.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> Types{{
        {".html", "text/html"},
        {".htm", "text/html"},
        {".css", "text/css"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".webp", "image/webp"},
        {".svg", "image/svg+xml"},
        {".ttf", "font/ttf"},
        {".otf", "font/otf"},
        {".woff", "font/woff"},
        {".woff2", "font/woff2"},
        {".txt", "text/plain"},
        {".json", "application/json"},
        {".xml", "application/xml"},
    }};
    for (const auto& [extension, type] : Types) {
        if (endsWith(path, extension))
            return std::string(type);
    }
    return "application/octet-stream";
}

} // namespace browser
