#pragma once

#include "ui/Screen.h"

namespace velmora {

class GameScene : public Screen {
public:
    static engine::Ref<Screen> createScene() { return std::make_shared<GameScene>(); }

    GameScene() : Screen(ScreenId::Battle) {}
};

} // namespace velmora
