#pragma once

#include "ui/Screen.h"

namespace velmora {

class ResultScene : public Screen {
public:
    static engine::Ref<Screen> createScene() { return std::make_shared<ResultScene>(); }

    ResultScene() : Screen(ScreenId::Result) {}
};

} // namespace velmora
