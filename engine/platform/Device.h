#pragma once

#include "engine/audio/Audio.h"
#include "engine/store/Store.h"

#include <functional>

namespace engine {

/// The seams between the engine and the machine. One that is left empty is the machine's own; audio is then silent.
struct DeviceSetup {
    std::string assetFolder{};
    std::string dataFolder{};
    /// False when another process may take the data folder: nothing there is opened, and nothing is saved.
    bool dataFolderIsOurs = true;
    std::unique_ptr<Audio> audio{};
    std::function<std::string()> language{};
    std::function<int(int low, int high)> random{};
    std::function<std::int64_t()> clock{};
};

/// While it exists it answers `store()`, `audio()` and the functions of System.h. One exists at a time.
class Device {
public:
    explicit Device(DeviceSetup setup);
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    ~Device();

    static Device& current();

    const DeviceSetup& setup() const { return m_setup; }
    Store& store() { return m_store; }

private:
    DeviceSetup m_setup;
    Store m_store;
};

/// The language that LC_ALL, LC_MESSAGES or LANG names. No locale has to be installed.
std::string languageFromEnvironment();

} // namespace engine
