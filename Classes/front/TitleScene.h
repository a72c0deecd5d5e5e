#pragma once

#include "ui/Screen.h"

namespace velmora {

class TitleScene : public Screen {
public:
    static engine::Ref<Screen> createScene() { return std::make_shared<TitleScene>(); }

    TitleScene() : Screen(ScreenId::Title) {}
};

} // namespace velmora
