/*
 * Gives a screen its balance display and its way into the store. `createBalances` builds the
 * labels and starts the tick that keeps them current, so it must run before `refreshBalances`. The
 * plus buttons open the shared store popup on the matching tab.
 */
#include "ui/MenuScreen.h"

#include "engine/ui/Menu.h"
#include "state/DataManager.h"
#include "ui/InAppManager.h"
#include "ui/Widgets.h"

namespace velmora {

using namespace engine;

namespace {

constexpr float UI_TICK_SECONDS = 0.5F;

} // namespace

void MenuScreen::createBalances(Node& parent, int z) {
    const float top = m_VisibleSize.height;
    const Ref<Menu> buttons = parent.add(menu(), z);
    buttons->add(pushButton("1main/b_goldplus", [this] { BuyGold(); }), art({780, top - 76}, anchor::BottomLeft));
    buttons->add(pushButton("1main/b_veskplus", [this] { BuyVesk(); }), art({1144, top - 76}, anchor::BottomLeft));
    m_GoldLabel = parent.add(numberLabel(), art({776, top - 68}, anchor::BottomRight, z));
    m_VeskLabel = parent.add(numberLabel(), art({1140, top - 68}, anchor::BottomRight, z));
    refreshBalances();
    // The call goes through the virtual `UITick`, so a screen's own override runs. It starts last
    // because the tick writes to the labels.
    every(UI_TICK_SECONDS, [this] { UITick(); });
}

void MenuScreen::refreshBalances() {
    m_GoldLabel->setText(std::to_string(DataManager::get_instance()->getGold()));
    m_VeskLabel->setText(std::to_string(DataManager::get_instance()->getVesk()));
}

bool MenuScreen::closeStore() {
    // Read before closing, since the answer would be false afterwards.
    const bool wasOpen = InAppManager::getInstance()->isOpen();
    if (wasOpen)
        InAppManager::getInstance()->CloseInAppPop();
    return wasOpen;
}

void MenuScreen::BuyGold() {
    // Asked at each tap, so a screen can change its answer while it is shown.
    if (offersStore())
        InAppManager::getInstance()->CreateInAppPop(*this, STORE_POPUP_Z, STORE_TAB_GOLD);
}

void MenuScreen::BuyVesk() {
    if (offersStore())
        InAppManager::getInstance()->CreateInAppPop(*this, STORE_POPUP_Z, STORE_TAB_VESK);
}

} // namespace velmora
