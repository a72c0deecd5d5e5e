#pragma once

#include "ui/Screen.h"

namespace velmora {

class EventScene : public Screen {
public:
    static engine::Ref<Screen> createScene() { return std::make_shared<EventScene>(); }

    EventScene() : Screen(ScreenId::Event) {}
};

} // namespace velmora
