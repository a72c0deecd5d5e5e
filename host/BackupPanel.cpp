/*
 * Builds the small panel that offers to save or load a backup, and the chain of questions and
 * notices that follows. Each choice reads the backup file afresh, asks first if there is something
 * to replace or load, and ends in a notice of the outcome. A button closes its own panel before it
 * acts, so each step hands its successor to the caller's show function. The file is read and
 * written only while the data folder is ours.
 */
#include "host/BackupPanel.h"

#include "engine/platform/System.h"
#include "host/Backup.h"
#include "services/HostCallbacks.h"
#include "ui/Widgets.h"

#include <fmt/chrono.h>

#include <filesystem>
#include <stdexcept>

namespace host {

using namespace engine;
using namespace velmora;

namespace {

constexpr LocalizedText Title{"백업", "バックアップ", "Backup"};
constexpr LocalizedText Save{"저장", "セーブ", "Save"};
constexpr LocalizedText Load{"불러오기", "ロード", "Load"};
constexpr LocalizedText LastBackup{"마지막 백업: {}", "前回のバックアップ: {}", "Last backup: {}"};
constexpr LocalizedText SaveOrLoad{"진행 상황을 저장하거나 불러옵니다.", "進行状況をセーブまたはロードします。",
                                   "Save your progress, or load it."};
constexpr LocalizedText AskOverwrite{"{}의 백업을\n현재 진행 상황으로 덮어쓸까요?",
                                     "{}のバックアップを\n現在の進行状況で上書きしますか？",
                                     "Replace the backup of {}\nwith your current progress?"};
constexpr LocalizedText AskLoad{"{}의 백업을 불러올까요?\n현재 진행 상황은 사라집니다.",
                                "{}のバックアップをロードしますか？\n現在の進行状況は失われます。",
                                "Load the backup of {}?\nYour current progress will be replaced."};
constexpr LocalizedText Saved{"진행 상황을 백업했습니다.", "進行状況をバックアップしました。",
                              "Your progress has been backed up."};
constexpr LocalizedText Loaded{"백업을 불러왔습니다.", "バックアップをロードしました。", "The backup has been loaded."};
constexpr LocalizedText SaveFailed{"백업을 저장하지 못했습니다.\n저장 공간을 확인해 주세요.",
                                   "バックアップを保存できませんでした。\n空き容量を確認してください。",
                                   "The backup could not be written.\nPlease check your disk space."};
// For a store that throws while its values are being collected, which happens before the backup
// file is touched.
constexpr LocalizedText Unreadable{"진행 상황을 읽을 수 없습니다.\n백업은 그대로입니다.",
                                   "進行状況を読み込めません。\nバックアップは変更されていません。",
                                   "Your progress could not be read.\nThe backup has not been changed."};
constexpr LocalizedText LoadFailed{"백업을 불러오지 못했습니다.\n진행 상황은 그대로입니다.",
                                   "バックアップをロードできませんでした。\n進行状況は変更されていません。",
                                   "The backup could not be loaded.\nNothing has been changed."};
constexpr LocalizedText Missing{"아직 백업이 없습니다.\n진행 상황은 그대로입니다.",
                                "バックアップはまだありません。\n進行状況は変更されていません。",
                                "There is no backup yet.\nNothing has been changed."};
// Covers whatever exists under the backup's name but yields no backup.
constexpr LocalizedText Damaged{"백업 파일이 손상되었습니다.\n진행 상황은 그대로입니다.",
                                "バックアップが破損しています。\n進行状況は変更されていません。",
                                "The backup file is damaged.\nNothing has been changed."};

// Fills the one placeholder of the text with the backup's time in the player's own time zone, to
// the minute. The pattern is known only once the language is, hence the run-time format.
std::string dated(const LocalizedText& text, const Backup& backup) {
    const std::time_t time = backup.time;
    std::tm local{};
    localtime_r(&time, &local);
    return fmt::format(fmt::runtime(translated(text)), fmt::format("{:%Y-%m-%d %H:%M}", local));
}

Ref<Panel> notice(const LocalizedText& text) {
    return Panel::message(Title, translated(text));
}

/// None where the data folder is not ours to open.
std::optional<Backup> readBackup(const std::string& file) {
    return dataFolderIsOurs() ? Backup::read(file) : std::nullopt;
}

// Writes without asking; the question belongs to askToSave. The folder is checked again here,
// since askToSave also comes this way when readBackup refused to look.
Ref<Panel> save(const std::string& file) {
    if (!dataFolderIsOurs())
        return notice(SaveFailed);
    try {
        return notice(Backup{now(), store().all()}.write(file) ? Saved : SaveFailed);
    } catch (const std::runtime_error&) {
        return notice(Unreadable);
    }
}

// The callback that ends a cloud load runs only after the store has taken all the values, so a
// failed replacement never reports a finished load to the game.
Ref<Panel> load(const Backup& backup) {
    if (!store().replaceAll(backup.values))
        return notice(LoadFailed);
    Java_com_thornapplelabs_velmora_AppActivity_CloudLoadEnd(nullptr, nullptr);
    return notice(Loaded);
}

// Asks only when a readable backup would be lost. A missing or damaged one is replaced at once,
// and where the folder is not ours the save itself answers with the failure.
Ref<Panel> askToSave(const std::string& file, const ShowPanel& show) {
    if (const auto earlier = readBackup(file))
        return Panel::question(Title, dated(AskOverwrite, *earlier), [=] { show(save(file)); });
    return save(file);
}

// The answer loads the very backup whose date the question shows: it is copied into the button's
// action and not read again, so a file that changes in the meantime makes no difference.
Ref<Panel> askToLoad(const std::string& file, const ShowPanel& show) {
    if (const auto backup = readBackup(file))
        return Panel::question(Title, dated(AskLoad, *backup), [=] { show(load(*backup)); });
    // Comes before the look at the file, because readBackup gives nothing in this case too and the
    // file would wrongly be called damaged.
    if (!dataFolderIsOurs())
        return notice(LoadFailed);
    // With an error code the check does not throw; a path that cannot be examined counts as
    // missing.
    std::error_code ignored;
    return notice(std::filesystem::exists(file, ignored) ? Damaged : Missing);
}

} // namespace

Ref<Panel> backupPanel(const std::string& file, const ShowPanel& show) {
    auto panel = std::make_shared<Panel>(Panel::Kind::Small, translated(Title));
    panel->addCloseButton();
    const auto addChoice = [&](float x, const char* stem, const LocalizedText& caption, std::function<void()> action) {
        panel->addButton(stem, {x, 112}, std::move(action));
        panel->addText(translated(caption), {x, 70}, {.size = 15, .maxWidth = 100});
    };
    // The actions copy the path and the show function, since they run long after this call's
    // references have gone.
    addChoice(120, "5etc/b_save", Save, [=] { show(askToSave(file, show)); });
    addChoice(240, "5etc/b_load", Load, [=] { show(askToLoad(file, show)); });

    // Read once, as the panel is built: the date shown here does not follow later changes, while
    // the buttons read the file for themselves.
    const auto backup = readBackup(file);
    panel->addText(backup ? dated(LastBackup, *backup) : translated(SaveOrLoad), {180, 36},
                   {.size = 13, .maxWidth = 300, .color = COLOR_SKY});
    return panel;
}

} // namespace host
