/*
 * Answers the calls that the game makes to its activity, by looking up the method's name and
 * signature in a table. Some entries only note a board or an achievement for a later call, some
 * change the records, and others put a panel on the overlay. Results that a phone would deliver
 * later go back to the game through the same Java callbacks, called directly with null for the
 * environment and the object.
 */
#include "host/DesktopHost.h"

#include "engine/platform/System.h"
#include "engine/scene/Runner.h"
#include "host/BackupPanel.h"
#include "host/RecordPanels.h"
#include "services/GameSharing.h"
#include "services/HostCallbacks.h"
#include "state/DataManager.h"

#include <SDL_clipboard.h>
#include <fmt/core.h>

#include <filesystem>
#include <utility>

namespace host {

using namespace engine;
using namespace velmora;

namespace {

constexpr const char* RecordsFile = "records.db";
constexpr const char* BackupFile = "backup.txt";
constexpr const char* ScreenshotFile = "screenshot.png";
// Counted in bytes, so a path with letters outside ASCII breaks earlier than its look suggests.
constexpr std::size_t PathLineLength = 44;

constexpr LocalizedText PurchaseTitle{"테스트 구매", "テスト購入", "Test Purchase"};
constexpr LocalizedText AskPurchase{
    "베스크 {}개({})를 구매할까요?\n\n테스트 구매이므로\n실제 요금은 청구되지 않습니다.",
    "ベスク{}個（{}）を購入しますか？\n\nこれはテスト購入です。\n実際の料金は発生しません。",
    "Buy {} vesks for {}?\n\nThis is a test purchase.\nNo money is taken."};
constexpr LocalizedText ShareTitle{"공유", "シェア", "Share"};
constexpr LocalizedText Copied{"공유 문구를 클립보드에 복사했습니다.",
                               "シェア用の文章をクリップボードにコピーしました。", "The message is on your clipboard."};
constexpr LocalizedText NotCopied{"클립보드를 사용할 수 없습니다.", "クリップボードを使用できません。",
                                  "The clipboard is not available."};
constexpr LocalizedText ScreenshotAt{
    "스크린샷 저장 위치:", "スクリーンショットの保存先:", "The screenshot is saved as"};

// Clears the overlay first, so a new panel takes the place of the one before and the two never
// stack.
void show(Ref<Panel> panel) {
    Node& overlay = Runner::current().overlay();
    overlay.removeChildren();
    overlay.add(std::move(panel));
}

// Only the yes button reports a purchase, and for the same pack whose amount and price the
// question names. Packs count from 1 here, while the game's call counts from 0: its 0 becomes pack
// 1.
void sell(int pack) {
    const std::string text = fmt::format(fmt::runtime(translated(AskPurchase)), DataManager::InAppVesk(pack),
                                         DataManager::InAppVeskPrice(pack));
    show(Panel::question(PurchaseTitle, text,
                         [pack] { Java_com_thornapplelabs_velmora_AppActivity_InappSuccess(nullptr, nullptr, pack); }));
}

/// Breaks a long path into lines after its slashes.
std::string wrapped(const std::filesystem::path& path) {
    std::string lines;
    std::filesystem::path line;
    for (const auto& part : path) {
        // The part that would pass the limit starts a new line. In
        // /home/user/.local/share/velmora/screenshot.png the folder takes 31 bytes and the whole
        // 46, over 44, so the file name goes below. A bare root or an empty line has no file name
        // and is never broken off, so a single overlong part stays whole on its own line.
        if (line.has_filename() && (line / part).string().size() > PathLineLength)
            lines += std::exchange(line, {}).string() + "/\n";
        line /= part;
    }
    return lines + line.string();
}

} // namespace

bool copyToClipboard(const std::string& text) {
    return SDL_SetClipboardText(text.c_str()) == 0;
}

// Where the data folder is not ours, the records live in memory and end with the game.
DesktopHost::DesktopHost(Clipboard clipboard)
    : m_clipboard(std::move(clipboard)),
      m_records(dataFile(RecordsFile), dataFolderIsOurs() ? Store::Keep::InFile : Store::Keep::InMemory) {}

std::optional<int> DesktopHost::call(const HostCall& call) {
    // No value means that this host does not know the class or the method, which differs from the
    // 0 that a known method without a result gives.
    if (call.className != HOST_ACTIVITY)
        return std::nullopt;
    // Read only inside the entries whose signature takes an int; for a call with another kind of
    // argument the get would throw.
    const auto number = [&] { return std::get<int>(call.argument); };
    int result = 0;
    // The entries capture locals by reference, which holds because the chosen one runs before this
    // function returns.
    const std::map<std::string, std::function<void()>> methods{
        {"isGPGSupported()Z", [&] { result = 1; }},
        {"openLeaderboard(I)V", [&] { m_board = number(); }},
        {"submitScoreToLeaderboard(I)V", [&] { submitScore(number()); }},
        {"collectScore()I", [&] { result = m_records.best(m_board).value_or(0); }},
        {"openLeaderboardUI()V", [&] { show(leaderboardPanel(m_records)); }},
        {"openAchievement(I)V", [&] { m_achievement = number(); }},
        {"updateAchievement(I)V", [&] { updateAchievement(number()); }},
        {"showAchievements()V", [&] { show(achievementPanel(m_records)); }},
        // The test store needs no connecting to.
        {"CallInApp()V", [] {}},
        {"openInApp(I)V", [&] { sell(number() + 1); }},
        {"CloudTest()V", [] { show(backupPanel(dataFile(BackupFile), show)); }},
        {"share(Ljava/lang/String;)V", [&] { share(std::get<std::string>(call.argument)); }},
    };

    const auto method = methods.find(call.method + call.signature);
    if (method == methods.end())
        return std::nullopt;
    method->second();
    return result;
}

// The score goes to the board that openLeaderboard named last. It is recorded before the callback,
// so a game that asks for its best score in answer finds this one counted.
void DesktopHost::submitScore(int score) {
    m_records.submit(m_board, score);
    Java_com_thornapplelabs_velmora_AppActivity_callCppCallback(nullptr, nullptr);
}

// Progress short of completion is dropped and not stored.
void DesktopHost::updateAchievement(int percent) {
    if (percent >= ACHIEVEMENT_COMPLETE)
        m_records.unlock(m_achievement);
}

// The panel appears whether or not the copy worked, and names the screenshot's place in both
// cases.
void DesktopHost::share(const std::string& text) {
    const char* outcome = translated(m_clipboard(text) ? Copied : NotCopied);
    show(Panel::message(
        ShareTitle, fmt::format("{}\n\n{}\n{}", outcome, translated(ScreenshotAt), wrapped(dataFile(ScreenshotFile)))));
}

} // namespace host
