#pragma once

#include "ui/Screen.h"

namespace velmora {

class SelectScene : public Screen {
public:
    static engine::Ref<Screen> createScene() { return std::make_shared<SelectScene>(); }

    SelectScene() : Screen(ScreenId::Select) {}
};

} // namespace velmora
