#pragma once

#include "engine/scene/Node.h"

namespace velmora {

enum StoreTab : int { STORE_TAB_GOLD = 1, STORE_TAB_VESK };

/// Where the menu screens put the store popup.
inline constexpr int STORE_POPUP_Z = 100;

/// The store: gold packs for vesks on one tab, vesk packs for money on the other. The popup belongs to the screen that
/// opened it and goes with it.
class InAppManager {
public:
    static InAppManager* getInstance();

    /// Opens the popup over a dark background that takes every other touch. Does nothing while one is open.
    void CreateInAppPop(engine::Node& parent, int z, StoreTab tab);
    void CloseInAppPop();
    bool isOpen() const;

    /// These show a tab of the open popup.
    void CreateGold();
    void CreateVesk();

    /// Rows run 0-3. With too few vesks the popup turns to the vesk tab instead.
    void BuyGold(int row);
    /// The vesks arrive when the host reports the purchase.
    static void BuyVesk(int row);

private:
    class Frame;

    InAppManager() = default;

    std::weak_ptr<Frame> m_Frame;
    std::weak_ptr<engine::Node> m_Background;
};

} // namespace velmora
