/*
 * Holds the one current device, through which the free functions reach storage, audio, language,
 * chance, time and paths. The constructor fills the empty seams with defaults, opens the store and
 * then makes itself current, so those functions may be called from then until the destructor.
 */
#include "engine/platform/Device.h"

#include "engine/platform/System.h"

#include <cassert>
#include <cstdlib>
#include <ctime>
#include <random>

namespace engine {
namespace {

Device* currentDevice = nullptr;

DeviceSetup withDefaults(DeviceSetup setup) {
    if (!setup.audio)
        setup.audio = std::make_unique<Audio>();
    if (!setup.language)
        setup.language = languageFromEnvironment;
    // Seeded once and kept inside the function, so each call goes on from the last. Both ends are
    // included, and `low` must not exceed `high`.
    if (!setup.random)
        setup.random = [source = std::mt19937(std::random_device()())](int low, int high) mutable {
            return std::uniform_int_distribution(low, high)(source);
        };
    if (!setup.clock)
        setup.clock = [] { return std::time(nullptr); };
    return setup;
}

const DeviceSetup& setup() {
    return Device::current().setup();
}

} // namespace

// The store's path comes from `m_setup`, which is declared first and so is ready by then.
Device::Device(DeviceSetup setup)
    : m_setup(withDefaults(std::move(setup))),
      m_store(m_setup.dataFolder + "/save.db", m_setup.dataFolderIsOurs ? Store::Keep::InFile : Store::Keep::InMemory) {
    assert(!currentDevice);
    currentDevice = this;
}

Device::~Device() {
    currentDevice = nullptr;
}

Device& Device::current() {
    assert(currentDevice);
    return *currentDevice;
}

std::string languageFromEnvironment() {
    // The first variable that is set and not empty decides. "de_AT.UTF-8" gives "de", and a name
    // without a separator is kept whole.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (const std::string locale = value ? value : ""; !locale.empty())
            return locale.substr(0, locale.find_first_of("_.@-"));
    }
    return "en";
}

Store& store() {
    return Device::current().store();
}
Audio& audio() {
    return *setup().audio;
}
std::string deviceLanguage() {
    return setup().language();
}
int randomInt(int low, int high) {
    return setup().random(low, high);
}
std::int64_t now() {
    return setup().clock();
}

Date today() {
    const std::time_t time = now();
    std::tm local{};
    localtime_r(&time, &local);
    // The month in `tm` counts from 0, the one in `Date` from 1.
    return {local.tm_mon + 1, local.tm_mday};
}

std::string assetFile(const std::string& path) {
    return setup().assetFolder + '/' + path;
}
std::string dataFile(const std::string& name) {
    return setup().dataFolder + '/' + name;
}
bool dataFolderIsOurs() {
    return setup().dataFolderIsOurs;
}

} // namespace engine
