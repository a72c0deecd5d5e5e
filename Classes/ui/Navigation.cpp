/*
 * Maps screen ids to the functions that build them. Each id has to be registered before
 * `createScreen` or `goTo` uses it, because the lookup throws for an unknown one.
 */
#include "ui/Navigation.h"

#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "ui/Screen.h"

#include <array>
#include <map>

namespace velmora {
namespace {

// Indexed by the value of `ScreenId`, so both lists must keep the same order.
constexpr std::array SCREEN_NAMES{"Logo",  "Opening", "Title",  "Chapter", "Stage",
                                  "Event", "Battle",  "Result", "Select"};

std::map<ScreenId, std::function<engine::Ref<Screen>()>> screens;

} // namespace

const char* screenName(ScreenId id) {
    return SCREEN_NAMES.at(static_cast<std::size_t>(id));
}

void registerScreen(ScreenId id, std::function<engine::Ref<Screen>()> createScene) {
    // Registering an id again replaces its earlier function.
    screens[id] = std::move(createScene);
}

engine::Ref<Screen> createScreen(ScreenId id) {
    return screens.at(id)();
}

void goTo(ScreenId id) {
    engine::replaceScene(createScreen(id));
    engine::log::debug("Screen : {}", screenName(id));
}

} // namespace velmora
