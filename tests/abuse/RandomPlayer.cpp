/*
 * Plays the game at random, through touches, keys, clock changes and host calls. `begin` prepares
 * a save and launches the game; after that each `act` draws one habit by weight, carries it out
 * and lets some steps pass. `m_cloud` holds whole copies of the store: `begin` fills it and
 * `loadFromCloud` draws from it, so `begin` has to come first. A game that is quitting is
 * restarted, so that the next act finds it running.
 */
#include "tests/abuse/RandomPlayer.h"

#include "battle/SkillButton.h"
#include "engine/platform/System.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "host/DesktopHost.h"
#include "rules/CharacterData.h"
#include "rules/SkillData.h"
#include "rules/StageData.h"
#include "services/HostCallbacks.h"
#include "state/DataManager.h"
#include "state/Progress.h"
#include "state/Quest.h"
#include "tests/support/PreparedSave.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

using namespace engine;
using namespace velmora;

namespace {

// Held in 64 bits so that `LARGEST + 1` and `-LARGEST - 1` below are computed without overflowing
// `int`. The first, 2147483648, is one more than an `int` holds; the second is the lowest `int`.
constexpr std::int64_t LARGEST = std::numeric_limits<int>::max();

/// What a damaged save may hold in place of any value.
const std::vector<Store::Value> RUBBISH{0,
                                        1,
                                        2,
                                        3,
                                        5,
                                        6,
                                        8,
                                        10,
                                        11,
                                        90,
                                        1000,
                                        50'000'000,
                                        LARGEST - 1,
                                        LARGEST,
                                        LARGEST + 1,
                                        -1,
                                        -1000,
                                        -LARGEST - 1,
                                        "",
                                        "x",
                                        "nan",
                                        "1e999",
                                        "9223372036854775807",
                                        "-9223372036854775808"};

/// The keys that a prepared save lacks.
constexpr std::array LATER_KEYS{"BattleType",     "Opening",    "ChargeResult",     "ChargeTime", "ShareTime",
                                "MoreRewardTime", "DailyCheck", "DailyCheckReward", "Sound",      "BGM",
                                "isMoreReward"};

/// Buttons, skills and the cards in hand.
bool invitesATap(const Node& node) {
    const auto* sprite = dynamic_cast<const Sprite*>(&node);
    // Accepts sprites only, which `leadsAstray` relies on for its unchecked cast.
    return sprite && (dynamic_cast<const Button*>(sprite) || dynamic_cast<const SkillButton*>(sprite) ||
                      sprite->image().starts_with("4ingame/b_"));
}

/// Tapped as often as the rest, these would keep it from ever seeing the end of a battle.
bool leadsAstray(const Node& node) {
    // The dot ends the name: "/b_main." finds "b_main.png" in any folder, but would not find
    // "b_main2.png".
    constexpr std::array STEMS{"/b_main.", "/b_retry.", "2chselect/b_back.", "/b_op.", "/b_ed.", "/b_moregame."};
    const std::string& image = static_cast<const Sprite&>(node).image();
    return std::ranges::any_of(STEMS, [&](const char* stem) { return image.find(stem) != std::string::npos; });
}

} // namespace

void RandomPlayer::begin(Save save) {
    // The untouched save stays at the front, and the save asked for, if not a new one, ends up at
    // the back. All of them remain available to later cloud loads.
    m_cloud = {store().all()};
    makeMidGameSave();
    m_cloud.push_back(store().all());
    if (save == Save::Damaged)
        m_cloud.push_back(damaged(m_cloud.back()));
    // A new save has to be put back too, as making the mid-game one has overwritten the store.
    store().replaceAll(save == Save::New ? m_cloud.front() : m_cloud.back());

    if (save == Save::Damaged && oneIn(8))
        damageFile();
    setHost(std::make_shared<host::DesktopHost>([](const std::string&) { return true; }));
    m_game.launch();
}

void RandomPlayer::makeMidGameSave() {
    const Store::Transaction together(store());
    const int cleared = roll(0, CHAPTER_COUNT);
    testing_support::prepareSave(cleared, roll(1, 150));

    DataManager& data = *DataManager::get_instance();
    // Half the saves draw from the low range, which a single draw up to 50'000 would hit only
    // about once in a hundred times.
    data.setGold(oneIn(2) ? roll(0, 500) : roll(0, 50'000));
    data.setVesk(oneIn(2) ? roll(0, 12) : roll(0, 200));
    data.setEndingCount(oneIn(3) ? roll(1, 3) : 0);
    data.setChargeMAX(roll(1, 5));
    // The row depends on the current progress, so this must follow `prepareSave`.
    data.setUnlockStage(roll(1, g_StageData.at(currentStageRow()).stageCount));
    if (oneIn(2))
        data.setTuto(static_cast<TutorialStep>(roll(TUTO_START, TUTO_DONE)));
    // An unfinished tutorial keeps the first hero. Otherwise three cleared chapters allow heroes 0
    // to 3, and the cap keeps a fully cleared game within the table.
    data.setPlayer(data.getTuto() == TUTO_DONE ? roll(0, std::min(cleared, HERO_COUNT - 1)) : 0);
    for (int hero = 0; hero < HERO_COUNT; ++hero) {
        data.setSkill(hero, SLOT_OWN_LEVEL, roll(1, MAX_SKILL_LEVEL));
        if (!oneIn(4))
            data.setSkill(hero, SLOT_SECOND_SKILL, randomSkillExcept(g_CharacterData.at(hero).skillNum));
    }
    Quest::loadAll();
}

Store::Values RandomPlayer::damaged(Store::Values values) {
    // `emplace` leaves present keys as they are. The missing ones are added so that they too can
    // receive rubbish.
    for (const char* key : LATER_KEYS)
        values.emplace(key, 0);
    // Drawn once per save, so some are hit hard and others lightly. A share of 2 spoils about half
    // of the values and then drops about one entry in 8; a share of 10 spoils a tenth and drops
    // one in 40.
    const int share = roll(2, 10);
    for (auto& [key, value] : values) {
        if (oneIn(share))
            value = pick(RUBBISH);
    }
    std::erase_if(values, [&](const auto&) { return oneIn(4 * share); });
    return values;
}

void RandomPlayer::damageFile() {
    m_game.reopen(); // Closing folds the log into the file.
    const std::string file = dataFile("save.db");
    const auto size = static_cast<int>(std::filesystem::file_size(file));
    {
        // Opened for reading as well as writing, since writing alone would empty the file. The
        // block closes the stream, and so writes out its buffer, before the game opens the file
        // again.
        std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
        // Offsets stop at the last byte, so the file keeps its size. Two writes may hit the same
        // byte, or put back the value it had.
        for (int count = roll(1, 100); count > 0; --count)
            bytes.seekp(roll(0, size - 1)).put(static_cast<char>(roll(0, 255)));
    }
    m_game.reopen();
}

void RandomPlayer::act() {
    struct Habit {
        int weight;
        void (RandomPlayer::*act)();
    };
    static constexpr std::array<Habit, 10> HABITS{{
        {1400, &RandomPlayer::tap},
        {150, &RandomPlayer::drag},
        {200, &RandomPlayer::loneTouch},
        {100, &RandomPlayer::back},
        {50, &RandomPlayer::background},
        {40, &RandomPlayer::jumpClock},
        {10, &RandomPlayer::switchLanguage},
        {40, &RandomPlayer::callFromHost},
        {8, &RandomPlayer::loadFromCloud},
        {2, &RandomPlayer::restart},
    }};
    // Must equal the sum of the weights above. A larger number could draw past the last habit, and
    // the search would then return the end of the table.
    constexpr int ALL_WEIGHTS = 2000;

    int drawn = roll(1, ALL_WEIGHTS);
    // Takes the weights off the draw in turn until nothing is left. A draw of 1400 ends on the
    // tap; 1500 leaves 100 after the tap, and the drag's 150 brings it to -50, so it drags.
    const auto* habit = std::ranges::find_if(HABITS, [&](const Habit& each) { return (drawn -= each.weight) <= 0; });
    (this->*habit->act)();
    wait();
}

void RandomPlayer::letGo() {
    m_game.enterBackground();
    m_game.enterForeground();
    m_game.step();
    if (m_game.runner().quitting())
        restart();
}

Vec2 RandomPlayer::anywhere() {
    // The letterbox of a resized window lies outside the screen.
    const auto along = [this](float side) { return static_cast<float>(roll(-40, static_cast<int>(side) + 40)); };
    return {along(visibleSize().width), along(visibleSize().height)};
}

Vec2 RandomPlayer::aim() {
    std::vector<Ref<Node>> targets;
    // The overlay comes first, and the scene is searched only if the overlay has nothing to tap.
    for (const Ref<Node>& root : {m_game.runner().overlay().shared_from_this(), m_game.runner().scene()}) {
        if (targets.empty())
            std::ranges::copy_if(TouchRouter::listeners(root), std::back_inserter(targets),
                                 [](const Ref<Node>& node) { return invitesATap(*node); });
    }
    // Four times in five the distracting buttons are left out. If that empties the list, the tap
    // goes anywhere.
    if (!oneIn(5))
        std::erase_if(targets, [](const Ref<Node>& node) { return leadsAstray(*node); });
    return targets.empty() || oneIn(8) ? anywhere() : pick(targets)->screenBounds().centre();
}

void RandomPlayer::send(Input::Kind kind, Vec2 point) {
    m_game.runner().send({kind, point, static_cast<float>(roll(-3, 3))});
}

void RandomPlayer::tap() {
    // One point serves both press and release. Aiming again after the steps between could choose
    // another target and make this a drag.
    const Vec2 point = aim();
    send(Input::Kind::Press, point);
    m_game.step(roll(0, 3));
    send(Input::Kind::Release, point);
}

void RandomPlayer::drag() {
    m_game.drag(aim(), aim(), roll(1, 8));
}

/// Half a touch, so that other things happen while the finger is down.
void RandomPlayer::loneTouch() {
    using enum Input::Kind;
    // Presses and releases are each twice as likely as a move or a wheel turn. Nothing pairs them
    // up, so a release may come with no finger down and a second press before any release.
    const Input::Kind kind = pick(std::array{Press, Press, Move, Release, Release, Wheel});
    send(kind, aim());
}

void RandomPlayer::back() {
    send(Input::Kind::Back);
}

void RandomPlayer::background() {
    m_game.enterBackground();
    // The clock jump and the host's call both fall while the game is in the background, and the
    // step after them runs there too.
    if (oneIn(3))
        jumpClock();
    if (oneIn(3))
        callFromHost();
    m_game.step();
    m_game.enterForeground();
}

void RandomPlayer::jumpClock() {
    constexpr double HOUR = 3600;
    constexpr std::array JUMPS{HOUR, 6 * HOUR, 24 * HOUR, 31 * 24 * HOUR, 20 * 365 * 24 * HOUR};
    const double jump = pick(JUMPS);
    // One jump in three goes back, so stored times can lie in the future, by up to twenty years.
    m_game.clock += oneIn(3) ? -jump : jump;
}

void RandomPlayer::switchLanguage() {
    // Includes "fr", for which the game's three-language texts have no entry.
    m_game.language = pick(std::array{"ko", "ja", "en", "fr", ""});
}

void RandomPlayer::callFromHost() {
    // Four equally likely draws for three calls: 3 and 4 both mean a purchase, which therefore
    // makes up half of them.
    const int call = roll(1, 4);
    // Reaches past both ends, so the purchase callback also gets pack numbers that do not exist.
    const int pack = roll(-1, STORE_PACK_COUNT + 1);
    // The call comes from a thread other than the game's. The thread is joined as the function
    // ends, so the call has returned before the next act.
    const std::jthread hostThread([=] {
        if (call == 1)
            Java_com_thornapplelabs_velmora_AppActivity_CloudLoadEnd(nullptr, nullptr);
        else if (call == 2)
            Java_com_thornapplelabs_velmora_AppActivity_callCppCallback(nullptr, nullptr);
        else
            Java_com_thornapplelabs_velmora_AppActivity_InappSuccess(nullptr, nullptr, pack);
    });
}

/// On a phone the load takes its time, and the player may be anywhere when the values arrive.
void RandomPlayer::loadFromCloud() {
    // Copied before it is replaced and added only after the draw, so this load cannot simply pick
    // the present state, though a later one can bring it back.
    const Store::Values present = store().all();
    store().replaceAll(pick(m_cloud));
    m_cloud.push_back(present);
    Java_com_thornapplelabs_velmora_AppActivity_CloudLoadEnd(nullptr, nullptr);
}

void RandomPlayer::restart() {
    m_game.restart();
}

/// With no step at all, the next input falls into the same step as this one.
void RandomPlayer::wait() {
    m_game.step(pick(std::array{0, 0, 1, 1, 2, 6, 12, 20, 40, 90}));
    // A habit such as the back key may have made the game quit, and nothing more is sent to it
    // before it is restarted.
    if (m_game.runner().quitting())
        restart();
    else if (oneIn(20))
        m_game.runner().compose();
}
