/*
 * Shows the news page in a web view and pays a timed vesk reward for opening it. `createWebview`
 * adds the page hidden, and opening and closing then only switch its visibility. `CheckReward`
 * decides whether the reward is due and shows a badge; `openWebview` pays it, removes the badge
 * and restarts the timer. The parent nodes own the page and the badge, so the manager holds weak
 * references and checks them before use.
 */
#include "ui/WebviewManager.h"

#include "engine/platform/System.h"
#include "engine/store/Store.h"
#include "engine/ui/Menu.h"
#include "engine/web/WebView.h"
#include "rules/LocalizedText.h"
#include "state/DataManager.h"
#include "ui/Widgets.h"

#include <fmt/core.h>

#include <charconv>

namespace velmora {

using namespace engine;

namespace {

constexpr const char* NEWS_PATH = "/popup/andwhatsnew.html";
constexpr int PAGE_Z = 2000;

constexpr const char* KEY_TIMER_STARTED = "isMoreReward";
constexpr const char* KEY_REWARD_TIME = "MoreRewardTime";
// Ten hours.
constexpr int REWARD_INTERVAL_SECONDS = 36000;
constexpr int REWARD_VESKS = 3;

constexpr Vec2 BADGE_BOUNCE{0, 10};
constexpr float BADGE_BOUNCE_SECONDS = 0.25F;

constexpr LocalizedText TEXT_LOADING{"불러오는 중...", "読み込み中...", "Loading..."};
constexpr LocalizedText TEXT_FAILED{"페이지를 불러올 수 없습니다.\n잠시 후 다시 시도해 주세요.",
                                    "ページを読み込めませんでした。\nしばらくしてからもう一度お試しください。",
                                    "This page could not be loaded.\nPlease try again later."};

/// One style of a page's text. Korean and Japanese have no italic faces, so their regular ones are slanted for it.
struct PageFont {
    bool bold;
    bool italic;
    bool monospace;
    /// Tried first, where the style has a face of its own for Latin.
    const char* latin;
    /// Null for the game's own face in that language.
    const char* korean;
    const char* japanese;
};

// The first is the page's default face. Notices take the first bold one: the game's own face.
constexpr PageFont PAGE_FONTS[] = {
    {false, false, false, nullptr, "fonts/NanumBarunGothic.ttf", "fonts/Mplus1-Regular.otf"},
    {true, false, false, nullptr, nullptr, nullptr},
    {false, true, false, "fonts/DejaVuSans-Oblique.ttf", "fonts/NanumBarunGothic.ttf", "fonts/Mplus1-Regular.otf"},
    {true, true, false, "fonts/DejaVuSans-BoldOblique.ttf", nullptr, nullptr},
    {false, false, true, "fonts/DejaVuSansMono.ttf", "fonts/NanumGothicCoding.ttf", "fonts/Mplus1Code-Regular.otf"},
    {true, false, true, "fonts/DejaVuSansMono-Bold.ttf", "fonts/NanumGothicCodingBold.ttf",
     "fonts/Mplus1Code-Bold.otf"},
    {false, true, true, "fonts/DejaVuSansMono-Oblique.ttf", "fonts/NanumGothicCoding.ttf",
     "fonts/Mplus1Code-Regular.otf"},
    {true, true, true, "fonts/DejaVuSansMono-BoldOblique.ttf", "fonts/NanumGothicCodingBold.ttf",
     "fonts/Mplus1Code-Bold.otf"},
};

WebView::Setup viewSetup() {
    return {WebviewManager::pageFonts(), translated(TEXT_LOADING), translated(TEXT_FAILED)};
}

void restartRewardTimer() {
    // Stores the moment the reward falls due, not the moment the timer started: at time 1000 it
    // writes 37000.000000.
    store().setString(KEY_REWARD_TIME, fmt::format("{:f}", static_cast<double>(now() + REWARD_INTERVAL_SECONDS)));
}

/// An unreadable time is long past.
bool rewardTimeHasCome() {
    const std::string text = store().getString(KEY_REWARD_TIME);
    double time = 0;
    // When nothing can be parsed, `from_chars` leaves `time` at 0.
    std::from_chars(text.data(), text.data() + text.size(), time);
    // Written as a negation so that a stored "nan", which `from_chars` accepts, also counts as
    // come; every comparison with it is false.
    return !(time > static_cast<double>(now()));
}

} // namespace

// Lists each style's faces with the player's language ahead of the other, and every language but
// Japanese puts Korean first. For the italic style in Japanese that gives the Latin oblique, then
// the Japanese face, then the Korean one. The order matters for characters that both languages'
// fonts contain.
std::vector<web::Face> WebviewManager::pageFonts() {
    const bool japaneseFirst = DataManager::getLang() == LANG_JAPANESE;
    std::vector<web::Face> faces;
    for (const PageFont& font : PAGE_FONTS) {
        const auto add = [&](const char* path, bool slanted) {
            faces.push_back({path, font.bold, font.italic, font.monospace, slanted});
        };
        const auto inLanguage = [&](Lang lang) {
            const char* path = lang == LANG_JAPANESE ? font.japanese : font.korean;
            // A null path falls back to the game's own face. The slant follows the style here,
            // while the Latin faces pass false because their italic files are already oblique.
            add(path ? path : DataManager::getFont(lang).c_str(), font.italic);
        };
        if (font.latin)
            add(font.latin, false);
        inLanguage(japaneseFirst ? LANG_JAPANESE : LANG_KOREAN);
        inLanguage(japaneseFirst ? LANG_KOREAN : LANG_JAPANESE);
    }
    return faces;
}

/// The web view under its bar and close button.
class WebviewManager::Page : public Layer {
public:
    Page(const std::string& url, std::function<void()> close) {
        const auto bar = add(sprite("webview/blackbar.png"), {{0, size().height}, anchor::TopLeft});
        // Stretches the bar to the full width; the test avoids a division by zero when the picture
        // has no width.
        if (bar->size().width > 0)
            bar->scale.x = size().width / bar->size().width;
        const auto closeButton = button({"webview/button_x.png", "webview/button_x_pushed.png"}, std::move(close));
        add(menu())->add(closeButton, {size().extent(), anchor::TopRight});
        // The view gives up the height of the close button: 720 with a button of 80 leaves 640.
        const Size viewSize{size().width, size().height - closeButton->size().height};
        m_View = add(std::make_shared<WebView>(viewSize, viewSetup()));
        m_View->loadUrl(url);
        // Hidden until `openWebview`, though loading has already been started.
        visible = false;
    }

    WebView& view() { return *m_View; }

    Claim touchBegan(Vec2 /*point*/) override { return Claim::Swallow; }

private:
    Ref<WebView> m_View;
};

WebviewManager* WebviewManager::get_instance() {
    static WebviewManager instance;
    return &instance;
}

void WebviewManager::createWebview(Node& parent) {
    m_Page = parent.add(std::make_shared<Page>(newsUrl(), [this] { CloseWebview(); }), PAGE_Z);
}

void WebviewManager::CheckReward(Node& parent, Vec2 pos, int z) {
    // The first check only starts the timer, so the first reward comes ten hours later. The flag
    // and the time are stored together, because a flag without a time would read as a reward
    // already due.
    if (!store().getBool(KEY_TIMER_STARTED)) {
        const Store::Transaction start(store());
        store().setBool(KEY_TIMER_STARTED, true);
        restartRewardTimer();
    }

    m_RewardDue = rewardTimeHasCome();
    if (!m_RewardDue)
        return;
    const auto badge = parent.add(sprite("5etc/more_reward.png"), art(pos, anchor::Bottom, z));
    badge->filter = Filter::Nearest;
    // Moves by 10 and back, a quarter of a second each way, so the badge ends every round where it
    // began.
    badge->run(
        forever(sequence(moveBy(BADGE_BOUNCE_SECONDS, BADGE_BOUNCE), moveBy(BADGE_BOUNCE_SECONDS, -BADGE_BOUNCE))));
    m_Badge = badge;
}

void WebviewManager::openWebview() {
    const auto page = m_Page.lock();
    if (!page)
        return;
    // Reloads because the page was fetched when it was created or last closed, which may be long
    // ago.
    page->view().reload();
    page->visible = true;

    if (m_RewardDue) {
        // Covers both the vesks and the new time that `RemoveReward` stores, so that one is not
        // saved without the other. `RemoveReward` also clears `m_RewardDue`, so opening the page
        // again pays nothing until `CheckReward` finds the next reward due.
        const Store::Transaction reward(store());
        DataManager::get_instance()->addVesk(REWARD_VESKS);
        RemoveReward();
    }
}

void WebviewManager::CloseWebview() {
    if (!isOpen())
        return;
    // `isOpen` has just confirmed that the page exists, so it is used without another test.
    const auto page = m_Page.lock();
    // The next opening starts from the news again, wherever the links have led.
    page->view().loadUrl(newsUrl());
    page->visible = false;
}

bool WebviewManager::isOpen() const {
    const auto page = m_Page.lock();
    // A closed page stays in the scene, so only `visible` tells it from an open one.
    return page && page->parent() && page->visible;
}

void WebviewManager::RemoveReward() {
    if (const auto badge = m_Badge.lock())
        badge->remove();
    restartRewardTimer();
    m_RewardDue = false;
}

std::string WebviewManager::newsUrl() const {
    const std::string server = m_NewsServer.empty() ? web::AssetOrigin : m_NewsServer;
    // Cuts trailing slashes, as the path brings its own: "abc//" keeps 3 characters. If there is
    // nothing but slashes, the search returns `npos`, adding 1 wraps to 0, and only the path
    // remains.
    return server.substr(0, server.find_last_not_of('/') + 1) + NEWS_PATH;
}

} // namespace velmora
