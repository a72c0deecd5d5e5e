/*
 * Places two number labels and their plus buttons from the layer's height and fills the labels
 * from `DataManager`. The constructor ends with a refresh; later changes show only when `refresh`
 * is called again.
 */
#include "ui/Balances.h"

#include "engine/ui/Menu.h"
#include "state/DataManager.h"
#include "ui/Widgets.h"

using namespace engine;

namespace velmora {

Balances::Balances(std::function<void()> buyGold, std::function<void()> buyVesk) {
    const float top = size().height;
    const Ref<Menu> buttons = add(menu());
    buttons->add(pushButton("1main/b_goldplus", std::move(buyGold)), art({780, top - 76}, anchor::BottomLeft));
    buttons->add(pushButton("1main/b_veskplus", std::move(buyVesk)), art({1144, top - 76}, anchor::BottomLeft));
    // Anchored at its right edge, 4 left of the button, so a longer amount grows leftwards.
    m_GoldLabel = add(numberLabel(), art({776, top - 68}, anchor::BottomRight));
    m_VeskLabel = add(numberLabel(), art({1140, top - 68}, anchor::BottomRight));
    refresh();
}

void Balances::refresh() {
    m_GoldLabel->setText(std::to_string(DataManager::get_instance()->getGold()));
    m_VeskLabel->setText(std::to_string(DataManager::get_instance()->getVesk()));
}

} // namespace velmora
