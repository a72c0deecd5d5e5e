/*
 * Finds the folders of the assets and of the save, and opens SDL's video on a display the player
 * can see. The constructor picks the driver before it starts video, since SDL reads the hint at
 * that moment, and the destructor ends what the constructor began.
 */
#include "host/Desktop.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace host {
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void chooseVideoDriver() {
    if (!environment("SDL_VIDEODRIVER").empty())
        return;
    // SDL tries the drivers in the order listed, so X11 comes first and Wayland serves when that
    // fails.
    if (!environment("WAYLAND_DISPLAY").empty())
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    else if (!environment("DISPLAY").empty())
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    else
        throw std::runtime_error("cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set");
}

} // namespace

std::string findAssetFolder() {
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "assets";
    if (!std::filesystem::is_directory(folder))
        throw std::runtime_error("the asset folder " + folder.string() + " is missing; ./play.sh builds it");
    return folder;
}

// An XDG_DATA_HOME that is set but empty counts as unset, and HOME decides.
std::string findDataFolder() {
    if (const std::string data = environment("XDG_DATA_HOME"); !data.empty())
        return data + "/velmora";
    if (const std::string home = environment("HOME"); !home.empty())
        return home + "/.local/share/velmora";
    throw std::runtime_error("there is no place for the save: neither XDG_DATA_HOME nor HOME is set");
}

Display::Display() {
    chooseVideoDriver();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("cannot open a display: ") + SDL_GetError());
}

Display::~Display() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace host
