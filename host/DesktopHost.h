#pragma once

#include "engine/platform/Host.h"
#include "host/Panel.h"
#include "host/Records.h"

namespace host {

/// Whether the text is now on the system's clipboard.
bool copyToClipboard(const std::string& text);

/// What the activity does on a phone, done on the player's own machine: local records, a test store, a backup file and
/// the clipboard. It speaks through one panel at a time on the runner's overlay. Make it while a `Device` exists.
class DesktopHost : public engine::Host {
public:
    using Clipboard = std::function<bool(const std::string& text)>;

    explicit DesktopHost(Clipboard clipboard = copyToClipboard);

    std::optional<int> call(const engine::HostCall& call) override;

    Records& records() { return m_records; }

private:
    void submitScore(int score);
    void updateAchievement(int percent);
    void share(const std::string& text);

    Clipboard m_clipboard;
    Records m_records;
    /// The game names a board or an achievement in one call and acts on it in the next.
    int m_board = 0;
    int m_achievement = 0;
};

} // namespace host
