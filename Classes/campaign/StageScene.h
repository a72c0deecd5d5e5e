#pragma once

#include "ui/Screen.h"

namespace velmora {

class StageScene : public Screen {
public:
    static engine::Ref<Screen> createScene() { return std::make_shared<StageScene>(); }

    StageScene() : Screen(ScreenId::Stage) {}
};

} // namespace velmora
