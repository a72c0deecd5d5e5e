#include "ui/Navigation.h"

#include "engine/scene/Scene.h"
#include "ui/Screen.h"

#include <map>

namespace velmora {
namespace {

std::map<ScreenId, std::function<engine::Ref<Screen>()>> screens;

} // namespace

void registerScreen(ScreenId id, std::function<engine::Ref<Screen>()> createScene) {
    screens[id] = std::move(createScene);
}

engine::Ref<Screen> createScreen(ScreenId id) {
    return screens.at(id)();
}

void goTo(ScreenId id) {
    engine::replaceScene(createScreen(id));
}

} // namespace velmora
