// velmora-web: the program that shows web pages for the game. The game starts it in a process group of its own, with
// its end of the link as descriptor 3, and kills the group when the page closes; WebKit's processes stay in that group.

#include "browser/Browser.h"
#include "browser/FontConfig.h"
#include "browser/Options.h"
#include "engine/platform/Log.h"
#include "engine/web/BrowserLink.h"

#include <fcntl.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace engine;
using namespace engine::web;

namespace {

std::string privateFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/velmora-web-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

/// Makes the private folder, and removes it once this program has gone, however it goes: a child outside the game's
/// process group, so that the kill that ends the page spares it, is told the folder's name and waits for the pipe
/// from here to close. The child is out of the group before the folder exists, so no kill can come in between.
std::string privateFolderRemovedWhenGone() {
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        // Only the pipe's reading end stays open: a copy of the link kept here would keep the game from seeing this
        // program end, and one of the writing end would keep this from seeing it. Started without standard streams,
        // the pipe may be among the first descriptors.
        for (int fd = 0; fd < 1024; ++fd) {
            if (fd != ends[0] && fd > 2)
                close(fd);
        }
        if (ends[1] <= 2)
            close(ends[1]);
        std::string folder;
        char byte = 0;
        ssize_t got = 0;
        while ((got = read(ends[0], &byte, 1)) > 0 || (got < 0 && errno == EINTR)) {
            if (got > 0)
                folder += byte;
        }
        std::error_code error;
        if (!folder.empty() && folder.back() == '\n')
            std::filesystem::remove_all(folder.substr(0, folder.size() - 1), error);
        _exit(0);
    }
    close(ends[0]);
    if (child < 0) {
        close(ends[1]);
        return {};
    }
    // Either side may come first; both make sure.
    setpgid(child, child);
    std::string folder = privateFolder();
    const std::string line = folder + "\n";
    if (folder.empty() || write(ends[1], line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        return {};
    return folder;
}

/// What WebKit, GLib, fontconfig and Mesa would write under the player's home goes to the private folder instead,
/// and nothing starts services that would outlive the page.
void keepToFolder(const std::string& folder) {
    for (const char* name : {"cache", "data", "config", "fontconfig"})
        mkdir((folder + "/" + name).c_str(), 0700);
    setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("FONTCONFIG_FILE", (folder + "/fonts.conf").c_str(), 1);
    unsetenv("FONTCONFIG_PATH");
    unsetenv("FONTCONFIG_SYSROOT");
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    setenv("GIO_USE_VFS", "local", 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
}

} // namespace

int main(int argc, char** argv) {
    // Dies with the game. A game already gone before this took effect leaves nothing to show for.
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        return 1;

    std::string error;
    const std::optional<browser::Options> options =
        browser::parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        log::warning("velmora-web: {}", error);
        return 2;
    }
    if (fcntl(BrowserDescriptor, F_SETFD, FD_CLOEXEC) != 0) {
        log::warning("velmora-web: no link on descriptor {}", BrowserDescriptor);
        return 2;
    }
    const std::unique_ptr<char, decltype(&std::free)> root(realpath(options->assets.c_str(), nullptr), &std::free);
    if (!root) {
        log::warning("velmora-web: no asset tree at {}", options->assets);
        return 2;
    }
    const std::string folder = privateFolderRemovedWhenGone();
    if (folder.empty()) {
        log::warning("velmora-web: no private folder");
        return 2;
    }
    keepToFolder(folder);
    {
        std::ofstream file(folder + "/fonts.conf");
        file << browser::fontConfig(std::string(root.get()) + "/fonts", folder + "/fontconfig", options->fonts);
    }

    browser::Browser browser(*options, root.get(), BrowserLink(BrowserDescriptor));
    const bool heard = browser.run();
    // The game has closed the link, or stopped reading it. WebKit's own processes end with their link to this one;
    // nothing is torn down.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
#ifdef __SANITIZE_ADDRESS__
    __lsan_do_leak_check();
#endif
    _exit(heard ? 0 : 1);
}
