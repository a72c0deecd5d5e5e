#pragma once

#include "ui/Screen.h"

namespace velmora {

class ChapterScene : public Screen {
public:
    static engine::Ref<Screen> createScene() { return std::make_shared<ChapterScene>(); }

    ChapterScene() : Screen(ScreenId::Chapter) {}
};

} // namespace velmora
