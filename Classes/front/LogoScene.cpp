/*
 * Puts up the logo, loads the sounds and quests, renews the daily quest and starts the menu music,
 * then moves on after two seconds. The quests are loaded before DailyCheck(), which then loads
 * just the daily one again. The save tells which day was counted last and whether the opening has
 * been shown.
 */
#include "front/LogoScene.h"

#include "engine/platform/Log.h"
#include "engine/platform/System.h"
#include "engine/store/Store.h"
#include "services/SoundManager.h"
#include "state/DataManager.h"
#include "state/Quest.h"
#include "ui/Widgets.h"

#include <algorithm>
#include <array>

namespace velmora {

using namespace engine;

namespace {

constexpr float LOGO_SECONDS = 2;
constexpr const char* KEY_OPENING_SEEN = "isOpening";

// The last counted day is saved as streak * 10000 + month * 100 + day. It has no year, so February has two last days.
constexpr int STREAK_UNIT = 10000;
constexpr int MONTH_UNIT = 100;
constexpr int LONGEST_STREAK = 5;
constexpr std::array MONTH_ENDS{131, 228, 229, 331, 430, 531, 630, 731, 831, 930, 1031, 1130, 1231};

/// Both days are month * 100 + day.
bool isDayAfter(int day, int previous) {
    const bool firstOfMonth = day % MONTH_UNIT == 1;
    // So 301 follows 228 as well as 229, and 101 follows 1231.
    return day == previous + 1 || (firstOfMonth && std::ranges::count(MONTH_ENDS, previous) > 0);
}

} // namespace

LogoScene::LogoScene() : Screen(ScreenId::Logo) {
    LoadSound();
    createLogo();
    Quest::loadAll();
    DailyCheck();
    SoundManager::PlayBGM(MUSIC_MENU);
}

void LogoScene::LoadSound() {
    SoundManager::getInstance()->PreLoading();
}

void LogoScene::createLogo() {
    add(sprite("5etc/logo.png"), art(m_VisibleSize.centre()));
    run(sequence(wait(LOGO_SECONDS), call(changeScene)));
}

void LogoScene::DailyCheck() {
    const Date date = today();
    log::debug("{}-{}", date.month, date.day);

    DataManager* data = DataManager::get_instance();
    const int saved = data->getDailyCheck(DAILY_DATE);
    // A saved 31231 means streak 3 on 1231. On 101 the streak becomes 4 and 40101 is saved; after
    // a streak of 5 it starts again at 1. With nothing counted yet the streak reads 0.
    const int streak = saved / STREAK_UNIT % 10;
    const int lastDay = saved % STREAK_UNIT;
    const int day = date.month * MONTH_UNIT + date.day;
    const bool firstLaunch = streak == 0;
    if (!firstLaunch && day == lastDay)
        return;

    const int newStreak = isDayAfter(day, lastDay) ? streak % LONGEST_STREAK + 1 : 1;
    const Store::Transaction renewal(store());
    data->setDailyCheck(newStreak * STREAK_UNIT + day, DAILY_DATE);
    data->setDailyCheck(DAILY_REWARD_OPEN, DAILY_REWARD);
    if (!firstLaunch) {
        // For the same quest, QuestSetting() takes a number one lower than loadQuest().
        Quest::QuestSetting(DAILY_QUEST_SLOT - 1);
        Quest::loadQuest(DAILY_QUEST_SLOT);
    }
}

void LogoScene::changeScene() {
    if (store().getBool(KEY_OPENING_SEEN)) {
        goTo(ScreenId::Title);
        return;
    }
    // Set before the opening plays, so it does not start by itself again even if the game is
    // closed halfway through.
    store().setBool(KEY_OPENING_SEEN, true);
    DataManager::get_instance()->setOpening(CUTSCENE_OPENING);
    goTo(ScreenId::Opening);
}

} // namespace velmora
