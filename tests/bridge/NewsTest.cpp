#include "engine/platform/System.h"
#include "engine/ui/Menu.h"
#include "engine/web/PageLoad.h"
#include "state/DataManager.h"
#include "tests/support/Game.h"
#include "tests/support/SaveFile.h"
#include "tests/support/WebServer.h"
#include "ui/WebviewManager.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

#include <array>

namespace {

using namespace velmora;
using namespace testing_support;

constexpr const char* Badge = "5etc/more_reward.png";
constexpr double TenHours = 36000;

class News : public testing::Test, public Game {
protected:
    News() { buildHub(); }

    /// A screen that is one large button, with the page over it.
    void buildHub() {
        const auto hub = engine::layer();
        hub->add(engine::menu())
            ->add(engine::button({"1main/mainbg.png"}, [this] { ++hubTaps; }), {.at = {640, 360}, .scale = 2});
        news.createWebview(*hub);
        view = std::dynamic_pointer_cast<engine::WebView>(hub->children().back()->children().back());
        news.CheckReward(*hub, {1136, 56}, 5);
        show(hub);
    }

    std::string read() {
        news.openWebview();
        finishLoading(*this, *view);
        return pageText(*view);
    }

    static std::string dueTime() { return engine::store().getString("MoreRewardTime"); }
    static int vesks() { return DataManager::get_instance()->getVesk(); }

    WebviewManager& news = *WebviewManager::get_instance();
    Ref<engine::WebView> view;
    int hubTaps = 0;
};

TEST_F(News, PaysOnceEveryTenHours) {
    EXPECT_EQ(dueTime(), "1772748000.000000");
    clock = 1772748000 - 1;
    buildHub();
    news.openWebview();
    EXPECT_FALSE(shows(Badge));
    EXPECT_EQ(vesks(), 0);

    clock = 1772748000;
    buildHub();
    ASSERT_TRUE(shows(Badge));
    EXPECT_TRUE(runUntil([&] { return find(Badge)->position.y > 65.5F; }, 0.3F));
    EXPECT_TRUE(runUntil([&] { return find(Badge)->position.y < 56.5F; }, 0.3F));

    clock = 1772750000;
    news.openWebview();
    news.CloseWebview();
    news.openWebview();
    EXPECT_EQ(vesks(), 3);
    EXPECT_FALSE(shows(Badge));
    EXPECT_EQ(dueTime(), "1772786000.000000");
}

TEST_F(News, AnUnreadableTimeIsDue) {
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
    EXPECT_EQ(save.values(), before);
}

TEST_F(News, NothingBeneathTheOpenPageOrItsBarTakesATouch) {
    news.openWebview();
    tap(Vec2{600, 700});
    tap(Vec2{600, 300});
    EXPECT_EQ(hubTaps, 0);

    tap("webview/button_x.png");
    EXPECT_FALSE(news.isOpen());
    tap(Vec2{600, 700});
    EXPECT_EQ(hubTaps, 1);
}

TEST_F(News, CountsAsClosedOnceItsScreenIsReplaced) {
    news.openWebview();
    EXPECT_TRUE(news.isOpen());
    show(engine::layer());
    EXPECT_FALSE(news.isOpen());
}

TEST_F(News, ShipsAPageInThePlayersLanguage) {
    const std::pair<const char*, const char*> greetings[] = {
        {"fr", "Welcome"}, {"ko", "환영합니다"}, {"ja", "ようこそ"}};
    for (const auto& [shown, unused] : greetings) {
        language = shown;
        const std::string text = read();
        for (const auto& [code, greeting] : greetings)
            EXPECT_EQ(text.find(greeting) != std::string::npos, language == code) << shown << ": " << greeting;
    }
    EXPECT_GE(std::ranges::count_if(view->page().marks, [](const auto& mark) { return mark.image.has_value(); }), 14);
}

TEST_F(News, ShowsEachOfItsPicturesWholeAsTheScreensOfTheGameDo) {
    // The baker keeps only a part of most of them, which a decoder that ignores its account shows stretched.
    const char* pictures[] = {"4ingame/battle_bg1.png", "character/char0_idle_0.png", "character/char1_win_0.png",
                              "1main/title.png",        "4ingame/card_attack.png",    "4ingame/card_magic.png",
                              "4ingame/card_guard.png", "3stgselect/chapter10.png",   "2chselect/skill4.png",
                              "2chselect/skill2.png",   "5etc/img_gold.png",          "5etc/img_vesk.png",
                              "1main/b_quest.png"};
    const engine::web::Medium medium{{960, 540}, engine::assetFile(""), {{.path = DataManager::getFont()}}, "en"};
    engine::web::PageLoad load(
        *engine::web::Url::parse(std::string(engine::web::AssetOrigin) + "/popup/andwhatsnew.html"), medium,
        std::chrono::seconds(60));
    const std::vector<engine::Bitmap> shown = load.take().images;
    ASSERT_EQ(shown.size(), std::size(pictures));
    const auto same = [](const engine::Bitmap& one, const engine::Bitmap& other) {
        return one.width == other.width && one.height == other.height && one.pixels == other.pixels;
    };
    for (const char* picture : pictures) {
        const engine::Bitmap whole = engine::loadTexture(picture)->pixels();
        EXPECT_TRUE(std::ranges::any_of(shown, [&](const auto& image) { return same(image, whole); })) << picture;
    }
    const auto hero = engine::loadTexture("character/char0_idle_0.png")->pixels();
    EXPECT_EQ(std::pair(hero.width, hero.height), std::pair(448, 384));
}

TEST_F(News, AsksTheServerOnlyWhenOpenedAndAlwaysStartsFromTheNews) {
    WebServer server;
    server.serve("/popup/andwhatsnew.html", "<a href=more style='display: block; height: 500px'>News</a>");
    server.serve("/popup/more", "More");
    news.setNewsServer(server.url("/"));
    buildHub();
    run(1);

    EXPECT_EQ(read(), "News");
    tap(Vec2{600, 300});
    finishLoading(*this, *view);
    EXPECT_EQ(pageText(*view), "More");
    news.CloseWebview();
    run(1);
    EXPECT_EQ(read(), "News");
    EXPECT_EQ(server.requests().size(), 3U);
}

/// A quarter of each side, each pixel the mean of sixteen: what the screen shows, not how its edges are rasterised.
engine::Bitmap reduced(const engine::Bitmap& frame) {
    engine::Bitmap small(frame.width / 4, frame.height / 4);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x) {
            std::array<unsigned, 4> sums{};
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 4; ++dx)
                    for (unsigned channel = 0; channel < 4; ++channel)
                        sums[channel] += (frame.at(4 * x + dx, 4 * y + dy) >> (8 * channel)) & 0xFFU;
            std::uint32_t mean = 0;
            for (unsigned channel = 0; channel < 4; ++channel)
                mean |= (sums[channel] / 16) << (8 * channel);
            small.at(x, y) = mean;
        }
    return small;
}

TEST(NewsPage, LooksAsItDidBeforeItsPicturesWereBakedTrimmed) {
    // Taken from the build before the baker trimmed pictures. A picture drawn stretched or cut changes thousands of
    // these pixels; a change of a font's hinting, a few.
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
        game.run(0.5F);
        const engine::Bitmap shown = reduced(game.frame());
        const engine::Bitmap before = engine::Bitmap::load(fmt::format("{}/bridge/news-{}.png", VELMORA_TESTS, height));
        ASSERT_EQ(shown.width, before.width) << height;
        ASSERT_EQ(shown.height, before.height) << height;
        const auto differs = [](std::uint32_t one, std::uint32_t other) {
            for (unsigned channel = 0; channel < 4; ++channel)
                if (std::abs(static_cast<int>((one >> (8 * channel)) & 0xFFU) -
                             static_cast<int>((other >> (8 * channel)) & 0xFFU)) > 16)
                    return true;
            return false;
        };
        long changed = 0;
        for (std::size_t i = 0; i < shown.pixels.size(); ++i)
            changed += differs(shown.pixels[i], before.pixels[i]) ? 1 : 0;
        EXPECT_LT(changed, static_cast<long>(shown.pixels.size() / 200)) << height;
    }
}

} // namespace
