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

#include <chrono>
#include <cstdlib>

namespace {

/// How long a quit keeps trying to save what could not be written yet.
constexpr std::chrono::seconds SAVE_PATIENCE{3};

int play(const host::Options& options) {
    engine::log::setVerbose(options.verbose);
    const std::string assets = host::findAssetFolder();
    const host::Display display;
    // Before anything opens the save, and before a window shows.
    const std::string data = host::findDataFolder();
    const host::DataLock lock(data);

    velmora::AppEntry game;
    auto window = engine::View::window("Velmora", options.windowSize, game.surfaceFormat());
    const engine::Device device({.assetFolder = assets, .dataFolder = data, .audio = engine::openSoundCard()});
    engine::setHost(std::make_shared<host::DesktopHost>());
    velmora::WebviewManager::get_instance()->setNewsServer(options.newsServer);
    engine::Runner runner;
    runner.setView(std::move(window));
    if (!game.launch(runner))
        return EXIT_FAILURE;
    engine::runMainLoop(runner, game);
    return engine::store().flushWithin(SAVE_PATIENCE) ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const auto parsed = host::parseOptions(argc, argv);
        const auto* options = std::get_if<host::Options>(&parsed);
        return options ? play(*options) : std::get<int>(parsed);
    } catch (const std::exception& error) {
        engine::log::warning("velmora: {}", error.what());
        return EXIT_FAILURE;
    }
}
