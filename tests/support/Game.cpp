/*
 * Puts the whole game on the harness. The game keeps much of its state in globals, which outlive a
 * single Game, so both construction and restart reset them before anything is launched.
 */
#include "tests/support/Game.h"

#include "campaign/Settlement.h"
#include "services/GameSharing.h"
#include "state/CloudKeyManager.h"
#include "state/HandOver.h"
#include "state/Quest.h"
#include "ui/Screen.h"
#include "ui/WebviewManager.h"

using namespace velmora;

namespace testing_support {
namespace {

/// What a new process would not remember.
void forgetProcessState() {
    m_SelectChapter = EventIndex = BattleStage = EnemyType = EnemyLevel = BattleMapType = 0;
    GimikType = GIMMICK_NONE;
    PlayerWin = PLAYERWIN_WON;
    SurHP = 0;
    CardNum = FULL_HAND_SIZE;
    BattleCount = FULL_SET_SIZE;
    resetChargeRun();
    forgetSettlement();
    quest_data = {};
    CloudKeyManager::getInstance()->takeLoaded();
    GameSharing::localPlayerScore = -1;
    WebviewManager::get_instance()->setNewsServer({});
}

} // namespace

Game::Game(const Options& options) : Harness(options) {
    forgetProcessState();
}

void Game::launch() {
    m_app.launch(runner());
    runner().takeOverNextScene();
}

void Game::open(ScreenId screen) {
    show(createScreen(screen));
}

void Game::restart() {
    reopen();
    // Comes after the old engine has closed and before the launch, so nothing set while closing
    // reaches the new run.
    forgetProcessState();
    launch();
}

ScreenId Game::screen() {
    // The cast is to a reference, so a running scene that is no Screen throws std::bad_cast.
    return dynamic_cast<Screen&>(*runner().scene()).id();
}

bool Game::runUntilScreen(ScreenId screen, float maxSeconds) {
    return runUntil([&] { return this->screen() == screen; }, maxSeconds);
}

} // namespace testing_support
