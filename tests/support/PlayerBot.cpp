/*
 * Plays the game through one loop: `playUntil` checks an aim given as a predicate, makes one move
 * with `act`, and repeats. A move clears whatever covers the screen, or else goes to the handler
 * of the current screen, which does one small thing and leaves the rest to the next turn. The
 * handlers share `m_mode`, where to head, and `m_prepared`, which sends the campaign by the hero
 * screen before a battle. The battles themselves are left to `m_fighter`.
 */
#include "tests/support/PlayerBot.h"

#include "engine/ui/Button.h"
#include "rules/GameData.h"
#include "state/DataManager.h"
#include "state/HandOver.h"
#include "state/Player.h"
#include "state/Progress.h"

#include <fmt/core.h>

#include <stdexcept>

using namespace engine;
using namespace velmora;

namespace testing_support {
namespace {

constexpr float PAUSE_SECONDS = 0.1F;
/// In the game's own time. The longest battle, a survival run of a strong hero, takes a fraction of it.
constexpr double LONGEST_WAIT_FOR_A_RESULT = 3 * 3600;
/// Losses pay too, so a stage that takes more tries than this cannot be won.
constexpr int MOST_BATTLES_PER_CALL = 2000;
constexpr int MOST_LEVELS_PER_VISIT = 10;
/// The price of the revive, which it keeps in hand, and that of a second skill.
constexpr int VESK_RESERVE = 10;
constexpr int SECOND_SKILL_PRICE = 10;

DataManager& data() {
    return *DataManager::get_instance();
}

// Hero 0 is the starting point and needs no unlocking. The comparison is strict, so of equals the
// lowest number wins.
int strongestHero() {
    int best = 0;
    for (int hero = 1; hero < HERO_COUNT; ++hero) {
        if (isHeroUnlocked(hero) && Player(hero).averageStat() > Player(best).averageStat())
            best = hero;
    }
    return best;
}

/// With all of them cleared, which a cloud load can leave under the map, any chapter plays the ending owed.
int firstUnclearedChapter() {
    // With chapters 1 and 2 cleared it gives 3. The loop stops at CHAPTER_COUNT without asking
    // about it, so the last chapter is the answer when no earlier one is open.
    int chapter = 1;
    while (chapter < CHAPTER_COUNT && data().getChapter(chapter) == CHAPTER_CLEARED)
        ++chapter;
    return chapter;
}

const char* buttonOf(BattleType mode) {
    if (mode == BATTLE_CAMPAIGN)
        return "1main/b_campaign.png";
    return mode == BATTLE_SURVIVAL ? "1main/b_survivor.png" : "1main/b_charge.png";
}

} // namespace

PlayerBot::PlayerBot(Game& game) : m_game(game), m_fighter(game) {
    m_fighter.revives = true;
}

void PlayerBot::playUntilStageWon(int stage) {
    // The result screen of another mode may be up when the call begins, so the battle type has to
    // match too.
    playUntil(BATTLE_CAMPAIGN, [&] {
        return m_game.screen() == ScreenId::Result && data().getBattleType() == BATTLE_CAMPAIGN &&
               BattleStage >= stage && m_game.shows("5etc/win.png");
    });
}

void PlayerBot::playToEnding() {
    // Counted before playing, so that an ending seen earlier does not end the call.
    const int endings = data().getEndingCount();
    playUntil(BATTLE_CAMPAIGN, [&] { return m_game.screen() == ScreenId::Title && data().getEndingCount() > endings; });
}

void PlayerBot::finishABattle() {
    const int before = m_battles;
    // A rise of either counter ends the call: a survival stage can go up while the run is still
    // on.
    const int duel = data().getSurStage();
    playUntil(BATTLE_CAMPAIGN, [&] { return m_battles > before || data().getSurStage() > duel; });
}

void PlayerBot::playRun(BattleType mode) {
    // First brings whatever is in progress to its end. Only then is the count taken, so an older
    // battle cannot pass for the run asked for.
    playUntil(mode, [&] { return m_game.screen() == ScreenId::Title; });
    const int before = m_battles;
    playUntil(mode, [&] { return m_game.screen() == ScreenId::Title && m_battles > before; });
}

void PlayerBot::playUntil(BattleType mode, const std::function<bool()>& done) {
    m_mode = mode;
    // The count goes on over calls, so the limit is relative: with 5 battles behind it, the call
    // gives up at the 2006th.
    const int lastBattle = m_battles + MOST_BATTLES_PER_CALL;
    double lastResult = m_game.clock;
    while (!done()) {
        // Kept from before the move. The result screen stays for several moves, and only the step
        // onto it from a battle counts.
        const ScreenId screen = m_game.screen();
        if (m_game.clock - lastResult > LONGEST_WAIT_FOR_A_RESULT || m_battles > lastBattle)
            throw std::runtime_error(fmt::format("stuck on screen {} after {} battles, at stage {}, tutorial step {}",
                                                 static_cast<int>(screen), m_battles, BattleStage,
                                                 static_cast<int>(data().getTuto())));
        act();
        if (screen == ScreenId::Battle && m_game.screen() == ScreenId::Result) {
            ++m_battles;
            // Sends the next visit to the stage map by the hero screen again, to spend what this
            // battle earned.
            m_prepared = false;
            lastResult = m_game.clock;
        }
    }
}

void PlayerBot::act() {
    // Comes first, since the handlers look only at the screen, and a tap of theirs would meet the
    // panel that covers it.
    if (closeOverlay())
        return;
    switch (m_game.screen()) {
    case ScreenId::Logo:
    case ScreenId::Opening:
    case ScreenId::Event:
        m_game.tap(m_game.runner().visibleSize().centre());
        break;
    case ScreenId::Title:
        onTitle();
        break;
    case ScreenId::Chapter:
        onChapterMap();
        break;
    case ScreenId::Stage:
        onStageMap();
        break;
    case ScreenId::Select:
        onHeroScreen();
        break;
    case ScreenId::Battle:
        // No pause is added in a battle, so how quickly the bot reacts is up to the fighter alone.
        return m_fighter.act();
    case ScreenId::Result:
        onResult();
        break;
    }
    m_game.run(PAUSE_SECONDS);
}

/// The host's panels, the store and the news page all give way to the back key.
bool PlayerBot::closeOverlay() {
    // The host's panels are looked for on every screen, the two pictures only outside a battle.
    const bool covered = !m_game.runner().overlay().children().empty() ||
                         (m_game.screen() != ScreenId::Battle &&
                          (m_game.shows("5etc/popup_shop.png") || m_game.shows("webview/blackbar.png")));
    if (covered)
        m_game.back();
    return covered;
}

void PlayerBot::onTitle() {
    if (m_game.shows("5etc/b_x.png") || m_game.shows("5etc/b_no.png"))
        m_game.back();
    else
        tapIfShown(buttonOf(m_mode));
}

void PlayerBot::onChapterMap() {
    // A question on the map is answered with yes before a chapter is chosen. If neither picture is
    // found, the turn passes and the next one tries again.
    if (m_mode != BATTLE_CAMPAIGN)
        m_game.back();
    else if (!tapIfShown("5etc/b_yes.png"))
        tapIfShown(fmt::format("3stgselect/chapter{}.png", firstUnclearedChapter()));
}

void PlayerBot::onStageMap() {
    if (m_fighter.followFinger())
        return;
    if (m_mode != BATTLE_CAMPAIGN)
        m_game.back();
    else
        m_game.tap(m_prepared ? "3stgselect/b_play.png" : "3stgselect/b_charac.png");
}

void PlayerBot::onHeroScreen() {
    if (m_fighter.followFinger())
        return;
    const int hero = strongestHero();
    const auto arrow = std::dynamic_pointer_cast<Button>(m_game.find("2chselect/b_arrow2.png"));
    if (data().getBattleType() != m_mode) {
        // One tap on the arrow per turn, until the name of the strongest hero shows. A disabled
        // arrow leaves no choice, so the hero on show is taken.
        m_game.back();
    } else if (arrow->enabled() && !m_game.shows(fmt::format("2chselect/char{}_name.png", hero))) {
        m_game.tap(arrow->image());
    } else {
        spend(hero);
        // Set whichever way the screen is left, or the stage map would lead straight back here.
        m_prepared = true;
        if (!tapIfShown("2chselect/b_select.png"))
            m_game.back();
    }
}

/// A button that cannot be used shows another picture, so it is not found.
void PlayerBot::spend(int hero) {
    // Once the button is no longer found, the rounds that remain do nothing.
    for (int levels = 0; levels < MOST_LEVELS_PER_VISIT; ++levels)
        tapIfShown("2chselect/b_lvup.png");
    // Needs 10 + 10 = 20 vesks, so that the price of a revive is left; with 19 nothing is bought.
    if (data().getVesk() >= VESK_RESERVE + SECOND_SKILL_PRICE)
        tapIfShown("2chselect/b_skillbuy.png");
    // The vesks are asked for again, as the purchase above may have lowered them.
    if (data().getVesk() >= VESK_RESERVE + GameData::SkupPrice(data().getSkill(hero, SLOT_OWN_LEVEL)))
        tapIfShown("2chselect/b_skillup.png");
}

// Goes from what lies on top down to the bare result screen, one layer a turn. The main button is
// the last resort, when there is no next stage to tap.
void PlayerBot::onResult() {
    if (m_game.shows("5etc/b_no.png")) {
        m_game.back();
    } else if (m_game.shows("5etc/popup_big.png")) {
        // The button that opened the quests lies beneath those that claim one, and looks the same.
        if (m_game.findAll("5etc/b_ok.png").size() > 1)
            m_game.tap("5etc/b_ok.png");
        else
            m_game.back();
    } else if (m_game.shows("5etc/text_checkquest2.png")) {
        m_game.tap("5etc/b_ok.png");
    } else if (!tapIfShown("2chselect/b_next.png")) {
        m_game.tap("5etc/b_main.png");
    }
}

bool PlayerBot::tapIfShown(const std::string& image) {
    // The answer tells the caller whether a tap was made, so that it can fall back on another
    // move.
    const Ref<Sprite> target = m_game.find(image);
    if (target)
        m_game.tap(target->screenBounds().centre());
    return target != nullptr;
}

} // namespace testing_support
