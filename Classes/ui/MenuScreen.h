#pragma once

#include "engine/ui/Label.h"
#include "ui/Screen.h"

namespace velmora {

/// A screen with the gold and vesk amounts along its top, each with a plus button that opens the store.
class MenuScreen : public Screen {
protected:
    using Screen::Screen;

    /// Adds the amounts with their buttons, and starts `UITick`.
    void createBalances(engine::Node& parent, int z = 0);
    /// Shows the stored amounts.
    void refreshBalances();
    /// Runs twice a second, since the host can credit a purchase at any time.
    virtual void UITick() { refreshBalances(); }

    /// Whether the plus buttons act at the moment.
    virtual bool offersStore() const { return true; }
    /// The first thing that the back key tries; false when the store was not open.
    static bool closeStore();

private:
    void BuyGold();
    void BuyVesk();

    engine::Ref<engine::Label> m_GoldLabel;
    engine::Ref<engine::Label> m_VeskLabel;
};

} // namespace velmora
