#include "AppEntry.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/platform/MainLoop.h"
#include "engine/store/Store.h"
#include "host/DataLock.h"
#include "host/Desktop.h"
#include "host/DesktopHost.h"
#include "host/Options.h"
#include "ui/WebviewManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>

namespace {

/// How long a quit keeps trying to save what could not be written yet, to the save and to the records alike.
constexpr std::chrono::seconds SAVE_PATIENCE{3};

/// The engine keeps its host in a global, which would close the records only after `main` has returned: long after
/// the lock has gone. This takes it back first.
struct InstalledHost {
    InstalledHost() { engine::setHost(host); }
    InstalledHost(const InstalledHost&) = delete;
    InstalledHost& operator=(const InstalledHost&) = delete;
    ~InstalledHost() { engine::setHost(nullptr); }

    const std::shared_ptr<host::DesktopHost> host = std::make_shared<host::DesktopHost>();
};

/// Puts /dev/null on each standard stream that is closed. Otherwise the next file to open would take its number and
/// get what is written to the stream: the log would go into the lock or the display's connection.
void fillClosedStandardStreams() {
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        // A new descriptor takes the lowest free number, which is this one. Without /dev/null nothing can be done.
        if (fcntl(stream, F_GETFD) < 0 && errno == EBADF && open("/dev/null", O_RDWR) < 0)
            return;
    }
}

/// A terminal that closes hangs up on the game: that is taken as SIGTERM, which SDL turns into a close, so the quit
/// saves as it would for a click on the window's close button.
void hangUp(int /*signal*/) {
    const int error = errno;
    kill(getpid(), SIGTERM);
    errno = error;
}

void takeSignals() {
    // A log line to a pipe whose reader has gone is no reason to stop; the write fails, and the game plays on.
    std::signal(SIGPIPE, SIG_IGN);
    // `nohup` has asked for hang-ups to be ignored.
    struct sigaction action {};
    if (sigaction(SIGHUP, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
        return;
    action = {};
    action.sa_handler = hangUp;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
}

int play(const host::Options& options) {
    engine::log::setVerbose(options.verbose);
    const std::string assets = host::findAssetFolder();
    const host::Display display;
    // Before anything opens the save, and before a window shows; it goes last, after every file in the folder closed.
    const std::string data = host::findDataFolder();
    const host::DataLock lock(data);

    velmora::AppEntry game;
    auto window = engine::View::window("Velmora", options.windowSize, game.surfaceFormat());
    const engine::Device device({.assetFolder = assets,
                                 .dataFolder = data,
                                 .dataFolderIsOurs = lock.holdsTheFolder(),
                                 .audio = engine::openSoundCard()});
    const InstalledHost desktopHost;
    velmora::WebviewManager::get_instance()->setNewsServer(options.newsServer);
    engine::Runner runner;
    runner.setView(std::move(window));
    if (!game.launch(runner))
        return EXIT_FAILURE;
    engine::runMainLoop(runner, game);
    const bool saved =
        engine::Store::flushWithin({&engine::store(), &desktopHost.host->records().file()}, SAVE_PATIENCE);
    return saved ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace

int main(int argc, char** argv) {
    fillClosedStandardStreams(); // before anything opens
    takeSignals();
    try {
        const auto parsed = host::parseOptions(argc, argv);
        const auto* options = std::get_if<host::Options>(&parsed);
        return options ? play(*options) : std::get<int>(parsed);
    } catch (const std::exception& error) {
        engine::log::warning("velmora: {}", error.what());
        return EXIT_FAILURE;
    }
}
