/*
 * Connects the screens to the engine's life cycle. The constructor pairs each ScreenId with the
 * function that creates its scene, and launch() prepares the view before it asks for the first
 * screen by id, so registration has to come first. The background and foreground handlers form a
 * pair: the loop and the music that one halts, the other sets going again.
 */
#include "AppEntry.h"

#include "battle/GameScene.h"
#include "campaign/ChapterScene.h"
#include "campaign/EventScene.h"
#include "campaign/ResultScene.h"
#include "campaign/StageScene.h"
#include "engine/audio/Audio.h"
#include "front/LogoScene.h"
#include "front/OpeningScene.h"
#include "front/TitleScene.h"
#include "hero/SelectScene.h"

namespace velmora {

AppEntry::AppEntry() {
    registerScreen(ScreenId::Logo, LogoScene::createScene);
    registerScreen(ScreenId::Opening, OpeningScene::createScene);
    registerScreen(ScreenId::Title, TitleScene::createScene);
    registerScreen(ScreenId::Chapter, ChapterScene::createScene);
    registerScreen(ScreenId::Stage, StageScene::createScene);
    registerScreen(ScreenId::Event, EventScene::createScene);
    registerScreen(ScreenId::Battle, GameScene::createScene);
    registerScreen(ScreenId::Result, ResultScene::createScene);
    registerScreen(ScreenId::Select, SelectScene::createScene);
}

engine::SurfaceFormat AppEntry::surfaceFormat() const {
    return {.red = 8, .green = 8, .blue = 8, .alpha = 8, .depth = 24, .stencil = 8};
}

bool AppEntry::launch(engine::Runner& runner) {
    // A view that is already there is kept as it is; surfaceFormat() is used here just for a new
    // window.
    if (!runner.view())
        runner.setView(engine::View::window("My Game", DESIGN_SIZE, surfaceFormat()));
    runner.setDesignResolution(DESIGN_SIZE);
    // The interval is in seconds, which makes 60 steps a second.
    runner.setStepInterval(1.0 / 60);
    goTo(ScreenId::Logo);
    return true;
}

void AppEntry::enterBackground(engine::Runner& runner) {
    runner.stopLoop();
    engine::audio().pauseMusic();
}

void AppEntry::enterForeground(engine::Runner& runner) {
    runner.startLoop();
    engine::audio().resumeMusic();
}

} // namespace velmora
