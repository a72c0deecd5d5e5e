#pragma once

#include "ui/Screen.h"

namespace velmora {

class OpeningScene : public Screen {
public:
    static engine::Ref<Screen> createScene() { return std::make_shared<OpeningScene>(); }

    OpeningScene() : Screen(ScreenId::Opening) {}
};

} // namespace velmora
