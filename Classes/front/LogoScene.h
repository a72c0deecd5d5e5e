#pragma once

#include "ui/Screen.h"

namespace velmora {

class LogoScene : public Screen {
public:
    static engine::Ref<Screen> createScene() { return std::make_shared<LogoScene>(); }

    LogoScene() : Screen(ScreenId::Logo) {}
};

} // namespace velmora
