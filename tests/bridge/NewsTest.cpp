/*
 * Opens the news page in a real browser engine inside the game and checks its reward, its hold on
 * touches, its languages, its pictures and the life of its processes. The fixture builds a hub
 * scene, lets WebviewManager add its view and badge to it, and keeps hold of that view; the
 * manager is a singleton, so buildHub has to run again whenever the clock, language or server
 * should count anew. Loading happens in other processes, so tests wait with finishLoading,
 * letSettle or waitFor before they look. The picture tests compare pixels of the drawn frame with
 * the whole source pictures or with a stored reference.
 */
#include "engine/platform/System.h"
#include "engine/ui/Menu.h"
#include "state/DataManager.h"
#include "tests/support/Game.h"
#include "tests/support/ProcessTable.h"
#include "tests/support/SaveFile.h"
#include "tests/support/WebServer.h"
#include "ui/WebviewManager.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace velmora;
using namespace testing_support;

constexpr const char* Badge = "5etc/more_reward.png";
// In seconds, 10 * 3600, like the clock and the saved due time.
constexpr double TenHours = 36000;
constexpr const char* TEXT_FAILED = "This page could not be loaded.\nPlease try again later.";

class News : public testing::Test, public Game {
protected:
    News() { buildHub(); }

    /// A screen that is one large button, with the page over it.
    void buildHub() {
        const auto hub = engine::layer();
        // The button counts each touch that gets through to the hub, which is how the tests tell
        // whether the page held it back.
        hub->add(engine::menu())
            ->add(engine::button({"1main/mainbg.png"}, [this] { ++hubTaps; }), {.at = {640, 360}, .scale = 2});
        news.createWebview(*hub);
        // The view is the last child of the node that createWebview has just added last. This has
        // to come before CheckReward, which may add the badge to the hub and change which child is
        // last.
        view = std::dynamic_pointer_cast<engine::WebView>(hub->children().back()->children().back());
        news.CheckReward(*hub, {1136, 56}, 5);
        show(hub);
    }

    void read() {
        news.openWebview();
        // The load must be over before settling means anything, as an empty view stands still too.
        finishLoading(*this, *view);
        letSettle(*this);
    }
    int shown(const std::string& text) { return timesShown(*this, *view, text); }

    static std::string dueTime() { return engine::store().getString("MoreRewardTime"); }
    static int vesks() { return DataManager::get_instance()->getVesk(); }

    WebviewManager& news = *WebviewManager::get_instance();
    // Belongs to the hub built last; buildHub replaces it, so a copy taken earlier would point at
    // a page no longer shown.
    Ref<engine::WebView> view;
    int hubTaps = 0;
};

TEST_F(News, PaysOnceEveryTenHours) {
    EXPECT_EQ(dueTime(), "1772748000.000000");
    // One second early: no badge, and opening the page pays nothing.
    clock = 1772748000 - 1;
    buildHub();
    news.openWebview();
    EXPECT_FALSE(shows(Badge));
    EXPECT_EQ(vesks(), 0);

    clock = 1772748000;
    buildHub();
    ASSERT_TRUE(shows(Badge));
    // The badge was placed at y 56 and sways: it has to rise past 65.5 and come back below 56.5,
    // each within 0.3 seconds.
    EXPECT_TRUE(runUntil([&] { return find(Badge)->position.y > 65.5F; }, 0.3F));
    EXPECT_TRUE(runUntil([&] { return find(Badge)->position.y < 56.5F; }, 0.3F));

    // Opened 2000 seconds after the reward fell due. The second opening must pay nothing more.
    clock = 1772750000;
    news.openWebview();
    news.CloseWebview();
    news.openWebview();
    EXPECT_EQ(vesks(), 3);
    EXPECT_FALSE(shows(Badge));
    // The ten hours run from the opening: 1772750000 + 36000. Counted from the old due time it
    // would be 1772784000.
    EXPECT_EQ(dueTime(), "1772786000.000000");
}

TEST_F(News, AnUnreadableTimeIsDue) {
    // A NaN compares false both as earlier and as later, so a plain comparison alone can leave
    // such a reward locked for good.
    for (const char* time : {"soon", "nan", ""}) {
        engine::store().setString("MoreRewardTime", time);
        buildHub();
        EXPECT_TRUE(shows(Badge)) << time;
    }
}

TEST_F(News, TheRewardAndItsTimerAreSavedTogether) {
    clock += TenHours;
    buildHub();
    SaveFile save(dataFolder());
    const auto before = save.values();
    save.refuse("MoreRewardTime");
    news.openWebview();
    EXPECT_EQ(vesks(), 3);
    // The player holds the reward in memory, yet none of it reached the save, since its timer
    // could not be written. Saving the vesks alone would let the same reward be paid again after a
    // restart.
    EXPECT_EQ(save.values(), before);
}

TEST_F(News, NothingBeneathTheOpenPageOrItsBarTakesATouch) {
    news.openWebview();
    tap(Vec2{600, 700});
    tap(Vec2{600, 300});
    EXPECT_EQ(hubTaps, 0);

    tap("webview/button_x.png");
    EXPECT_FALSE(news.isOpen());
    // The same point now reaches the button, which proves that the page, and not a missed target,
    // kept the earlier taps away.
    tap(Vec2{600, 700});
    EXPECT_EQ(hubTaps, 1);
}

TEST_F(News, CountsAsClosedOnceItsScreenIsReplaced) {
    news.openWebview();
    EXPECT_TRUE(news.isOpen());
    // The scene goes without CloseWebview, so the manager must notice by itself that its view is
    // gone.
    show(engine::layer());
    EXPECT_FALSE(news.isOpen());
}

TEST_F(News, ShipsAPageInThePlayersLanguage) {
    // French stands for a language without a page of its own and expects the English greeting.
    const std::pair<const char*, const char*> greetings[] = {
        {"fr", "Welcome"}, {"ko", "환영합니다"}, {"ja", "ようこそ"}};
    for (const auto& [shownLanguage, unused] : greetings) {
        language = shownLanguage;
        buildHub();
        read();
        // Looks for every greeting on each page, so a page that mixed languages would fail as well
        // as a wrong one.
        for (const auto& [code, greeting] : greetings)
            EXPECT_EQ(shown(greeting) > 0, language == code) << shownLanguage << ": " << greeting;
    }
}

/// The box of a picture's ink: the pixels that differ from the background.
struct Ink {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

Ink inkOf(const engine::Bitmap& picture, const std::function<bool(std::uint32_t)>& isInk) {
    // Starts inside out, so the first ink pixel sets all four edges. Edges are inclusive, and a
    // picture without ink keeps right and bottom at -1, left of and above any real edge.
    Ink box{picture.width, picture.height, -1, -1};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (isInk(picture.at(x, y)))
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    return box;
}

TEST(NewsPictures, ShowEachWholeAsTheScreensOfTheGameDo) {
    // The baker keeps only a part of most of them, which a page would show moved and stretched.
    const char* pictures[] = {"4ingame/battle_bg1.png", "character/char0_idle_0.png", "character/char1_win_0.png",
                              "1main/title.png",        "4ingame/card_attack.png",    "4ingame/card_magic.png",
                              "4ingame/card_guard.png", "3stgselect/chapter10.png",   "2chselect/skill4.png",
                              "2chselect/skill2.png",   "5etc/img_gold.png",          "5etc/img_vesk.png",
                              "1main/b_quest.png"};
    // Declared before the game, so the folder is deleted only after the game that reads from it is
    // gone.
    TempFolder assets;
    Game game({.assetFolder = assets.path()});
    for (const char* picture : pictures) {
        const std::filesystem::path copy = assets.path() + "/" + picture;
        std::filesystem::create_directories(copy.parent_path());
        std::filesystem::copy_file(std::string(VELMORA_BUILD_DIR) + "/assets/" + picture, copy);
    }
    std::filesystem::create_directories(assets.path() + "/fonts");
    // The view below is set up with this font, which therefore has to exist in the replaced asset
    // folder too.
    std::filesystem::copy_file(std::string(VELMORA_BUILD_DIR) + "/assets/" + DataManager::getFont(),
                               assets.path() + "/" + DataManager::getFont());

    // A picture 480 CSS pixels wide is 640 pixels on the screen.
    constexpr int Shown = 640;
    for (const char* picture : pictures) {
        // The stream is a temporary, closed at the end of the statement, so the page is complete
        // on disk before loadUrl asks for it.
        std::ofstream(assets.path() + "/page.html")
            << fmt::format("<body style='margin: 0'><img src='{}' style='display: block; width: 480px'>", picture);
        auto scene = engine::layer();
        const auto view = scene->add(std::make_shared<engine::WebView>(
            engine::Size{1280, 720}, engine::WebView::Setup{{{DataManager::getFont()}}, "wait", "sorry"}));
        view->loadUrl(std::string(engine::web::AssetOrigin) + "/page.html");
        game.show(scene);
        finishLoading(game, *view);
        letSettle(game);

        const engine::Bitmap whole =
            engine::wholePicture(fileBytes(std::string(VELMORA_BUILD_DIR) + "/assets/" + picture));
        const float toScreen = static_cast<float>(Shown) / static_cast<float>(whole.width);
        const Ink ink = inkOf(whole, [](std::uint32_t pixel) { return pixel >> 24U >= 16; });
        // Inclusive right and bottom edges are scaled as the start of the next pixel, less one. At
        // a scale of 2, ink from 10 to 99 covers 20 to 199; scaling 99 itself would give 198 and
        // lose a column.
        const Ink expected{static_cast<int>(std::lround(static_cast<float>(ink.left) * toScreen)),
                           static_cast<int>(std::lround(static_cast<float>(ink.top) * toScreen)),
                           static_cast<int>(std::lround(static_cast<float>(ink.right + 1) * toScreen)) - 1,
                           static_cast<int>(std::lround(static_cast<float>(ink.bottom + 1) * toScreen)) - 1};
        // Over white, ink of that opacity darkens a pixel by as much.
        const auto drawnEdges = [&] {
            const Ink drawn = inkOf(game.frame(), [](std::uint32_t pixel) {
                // One darkened colour channel is enough. Black ink of opacity 16 leaves about 255
                // - 16 = 239, below the limit of 244, while the few levels above it are left for
                // noise in the white.
                for (unsigned shift : {0U, 8U, 16U})
                    if (((pixel >> shift) & 0xFFU) < 0xF4U)
                        return true;
                return false;
            });
            return std::vector({drawn.left, drawn.top, drawn.right, drawn.bottom});
        };
        // Compares the four edges in pairs and allows 4 screen pixels either way. A page still
        // blank gives the inside-out box, which cannot match, so the wait below goes on.
        const auto inPlace =
            testing::Pointwise(testing::Truly([](const std::tuple<int, int>& edges) {
                                   return std::abs(std::get<0>(edges) - std::get<1>(edges)) <= 4;
                               }),
                               std::vector({expected.left, expected.top, expected.right, expected.bottom}));
        // A large picture may come well after the page has seemed still, on a busy machine.
        waitFor(
            game,
            [&] {
                // The browser works in real time in its own processes, so the loop has to give it
                // some between two looks.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return testing::Matches(inPlace)(drawnEdges());
            },
            std::chrono::seconds(30));
        // The result of the wait is not used; measuring once more here makes a failure print the
        // actual edges and the picture's name.
        EXPECT_THAT(drawnEdges(), inPlace) << picture;
    }
}

TEST_F(News, AsksTheServerOnlyWhenOpenedAndAlwaysStartsFromTheNews) {
    WebServer server;
    // The link is a block 500 pixels high, so the tap in the middle of the page is sure to hit it.
    // Its relative address leads to /popup/more.
    server.serve("/popup/andwhatsnew.html", "<a href=more style='display: block; height: 500px'>News</a>");
    server.serve("/popup/more", "More");
    news.setNewsServer(server.url("/"));
    buildHub();
    run(1);
    // Building the hub and playing on for a second must load nothing as long as the page stays
    // closed.
    EXPECT_TRUE(server.requests().empty());

    read();
    EXPECT_EQ(shown("News"), 1);
    tap(Vec2{600, 300});
    EXPECT_TRUE(waitFor(*this, [&] { return shown("More") == 1; }));
    news.CloseWebview();
    run(1);
    read();
    EXPECT_EQ(shown("News"), 1);
    // News, More and News again: reopening went back to the first page and fetched it afresh.
    EXPECT_EQ(server.requests().size(), 3U);
}

TEST_F(News, AWebProcessKilledWhileThePageShowsGivesANoticeAndTheGamePlaysOn) {
    read();
    const auto group = processesOfGroup(browserGroup());
    const auto web = std::ranges::find(group, "WPEWebProcess", &ProcessEntry::name);
    // Checked before use, as the iterator of a process not found must not be read.
    ASSERT_NE(web, group.end());
    // SIGKILL cannot be caught, so the process ends with no chance to report or tidy up.
    kill(web->id, SIGKILL);
    EXPECT_TRUE(waitFor(*this, [&] { return showsText(TEXT_FAILED); }));

    tap("webview/button_x.png");
    tap(Vec2{600, 300});
    EXPECT_EQ(hubTaps, 1);
    // Opening again has to bring up a new web process and replace the notice with the page.
    read();
    EXPECT_GT(shown("Welcome"), 0);
}

TEST_F(News, LeavesNoProcessBehindOnceClosed) {
    read();
    // Kept from while the page is open, because browserGroup() answers 0 once the browser has
    // ended and the group could no longer be looked up.
    const pid_t group = browserGroup();
    ASSERT_GT(processesOfGroup(group).size(), 2U) << "the program and the engine's processes";
    tap("webview/button_x.png");
    EXPECT_TRUE(waitFor(*this, [&] { return processesOfGroup(group).empty(); }));
    EXPECT_EQ(browserGroup(), 0) << "reaped";
}

/// Each pixel the mean of a square of `side` pixels: what the screen shows, not how its edges are rasterised.
engine::Bitmap reduced(const engine::Bitmap& frame, int side) {
    // The division is whole, so columns and rows left over at the right and bottom are dropped; a
    // 1280 x 720 frame at side 4 gives 320 x 180.
    engine::Bitmap small(frame.width / side, frame.height / side);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x) {
            // Each channel is summed apart from the others, since adding packed pixels would carry
            // from one channel into the next. At side 4 a sum is at most 16 * 255 = 4080.
            std::array<unsigned, 4> sums{};
            for (int dy = 0; dy < side; ++dy)
                for (int dx = 0; dx < side; ++dx)
                    for (unsigned channel = 0; channel < 4; ++channel)
                        sums[channel] += (frame.at(side * x + dx, side * y + dy) >> (8 * channel)) & 0xFFU;
            std::uint32_t mean = 0;
            for (unsigned channel = 0; channel < 4; ++channel)
                mean |= (sums[channel] / (side * side)) << (8 * channel);
            small.at(x, y) = mean;
        }
    return small;
}

TEST(NewsPage, LooksAsItDidBeforeItsPicturesWereBakedTrimmed) {
    // Taken from the build before the baker trimmed pictures, a pixel for each 4 x 4 of the screen. The browser
    // resamples pictures and rasterises glyph edges a pixel or so otherwise than the renderer of that build did, so a
    // pixel may match any of its neighbours in the reference, within a wider margin than a change of colour would
    // need. A picture drawn stretched or moved by 8 CSS pixels, or text in another face, still changes twice as many.
    for (const int height : {720, 960}) {
        Game game({.window = {1280, static_cast<float>(height)}});
        game.launch();
        game.run(6);
        game.open(ScreenId::Title);
        game.run(1);
        game.tap("1main/b_moregame.png");
        game.run(1);
        const auto view = firstNodeOf<engine::WebView>(game.runner().scene());
        ASSERT_NE(view, nullptr);
        finishLoading(game, *view);
        letSettle(game);
        const engine::Bitmap before = engine::Bitmap::load(fmt::format("{}/bridge/news-{}.png", VELMORA_TESTS, height));
        // Both sizes must agree before any comparison, because changedPixels checks its
        // coordinates against the new picture only and then reads the reference with them.
        ASSERT_EQ(reduced(game.frame(), 4).width, before.width) << height;
        ASSERT_EQ(reduced(game.frame(), 4).height, before.height) << height;
        // Every channel has to lie within 48 levels; 100 against 148 still matches, 100 against
        // 149 does not.
        const auto same = [](std::uint32_t one, std::uint32_t other) {
            for (unsigned channel = 0; channel < 4; ++channel)
                if (std::abs(static_cast<int>((one >> (8 * channel)) & 0xFFU) -
                             static_cast<int>((other >> (8 * channel)) & 0xFFU)) > 48)
                    return false;
            return true;
        };
        const auto changedPixels = [&] {
            const engine::Bitmap shown = reduced(game.frame(), 4);
            long changed = 0;
            for (int y = 0; y < shown.height; ++y)
                for (int x = 0; x < shown.width; ++x) {
                    // Searches the 3 x 3 neighbourhood in the reference and stops at the first
                    // match. Neighbours beyond the border are skipped, so a corner pixel has four
                    // candidates instead of nine.
                    bool matched = false;
                    for (int dy = -1; dy <= 1 && !matched; ++dy)
                        for (int dx = -1; dx <= 1 && !matched; ++dx)
                            matched = x + dx >= 0 && y + dy >= 0 && x + dx < shown.width && y + dy < shown.height &&
                                      same(shown.at(x, y), before.at(x + dx, y + dy));
                    changed += matched ? 0 : 1;
                }
            return changed;
        };
        // A large picture may come well after the page has seemed still, on a busy machine.
        const long allowed = static_cast<long>(before.pixels.size() / 200);
        waitFor(
            game,
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                return changedPixels() < allowed;
            },
            std::chrono::seconds(30));
        // Counted again after the wait, so a page that never came close fails here with its number
        // of changed pixels.
        EXPECT_LT(changedPixels(), allowed) << height;
    }
}

} // namespace
