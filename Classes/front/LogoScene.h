#pragma once

#include "ui/Screen.h"

namespace velmora {

/// The first screen of every start, and of the restart after a cloud load. Behind the logo it loads the sounds and the
/// quests and renews the daily quest. It leads to the opening on the very first launch, and to the title hub ever
/// after.
class LogoScene : public Screen {
public:
    static engine::Ref<Screen> createScene() { return std::make_shared<LogoScene>(); }

    LogoScene();

private:
    static void LoadSound();
    void createLogo();
    /// Once a calendar day: counts the streak, rolls a new daily quest and opens its reward.
    static void DailyCheck();
    static void changeScene();
};

} // namespace velmora
