#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace browser {

/// "asset://game/PATH" is the file PATH of the asset tree. Nothing else of the disk can be reached through it.
inline constexpr std::string_view AssetScheme = "asset";

struct AssetFile {
    std::string bytes;
    std::string mimeType;
};

/// The file that an address names under `root` (which has no symbolic links in it), or null with the reason: another
/// host, a path with `.` or `..` segments, encoded or not, or one that leads out of the tree through a link.
std::optional<std::string> assetPath(const std::string& root, std::string_view address, std::string& error);

/// What a page gets of the file. A baked picture comes whole, as the game's screens draw it.
std::optional<AssetFile> readAsset(const std::string& file, std::string& error);

std::string mimeTypeOf(std::string_view path);

} // namespace browser
