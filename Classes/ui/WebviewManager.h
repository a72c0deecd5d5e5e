#pragma once

#include "engine/scene/Node.h"
#include "engine/web/Face.h"

#include <string>

namespace velmora {

/// The title hub's news page, and the vesks that opening it pays every ten hours. The page and the reward's badge
/// belong to the hub and go with it.
class WebviewManager {
public:
    static WebviewManager* get_instance();

    /// Where the news comes from, such as "https://example.org". Empty, as at first, is the page shipped with the game.
    void setNewsServer(std::string server) { m_NewsServer = std::move(server); }

    /// Adds the page, hidden, above everything else on the screen.
    void createWebview(engine::Node& parent);
    /// Starts the reward's timer the very first time; later, shows the badge if the reward is due.
    void CheckReward(engine::Node& parent, engine::Vec2 pos, int z);

    /// Shows the page and pays a due reward. While it shows, nothing beneath it takes a touch.
    void openWebview();
    void CloseWebview();
    bool isOpen() const;

    /// The faces of a page's text, with the player's language first among Korean and Japanese, as a page need not be
    /// in it.
    static std::vector<engine::web::Face> pageFonts();

private:
    class Page;

    WebviewManager() = default;

    void RemoveReward();
    std::string newsUrl() const;

    std::string m_NewsServer;
    std::weak_ptr<Page> m_Page;
    std::weak_ptr<engine::Node> m_Badge;
    bool m_RewardDue = false;
};

} // namespace velmora
