#pragma once

// What the game may ask of the running device.

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

/// The language's two-letter code, such as "ko", "ja" or "en".
std::string deviceLanguage();

/// Both ends are included.
int randomInt(int low, int high);

/// The wall clock, in seconds since the epoch.
std::int64_t now();

struct Date {
    int month = 1; ///< 1 to 12
    int day = 1;   ///< 1 to 31
};

/// The wall clock's date in the local time zone.
Date today();

/// The file for a path in the asset tree.
std::string assetFile(const std::string& path);
/// The file of this name in the player's data folder.
std::string dataFile(const std::string& name);
/// Whether files may be opened in the data folder: not when another copy of the game may hold it.
bool dataFolderIsOurs();

/// Hands work to the main thread, from any thread. It is served in the background too, and before exit.
void post(std::function<void()> work);

} // namespace engine
