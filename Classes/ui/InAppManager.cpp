/*
 * Runs the store popup through one shared manager that holds only weak references to the frame and
 * the dark background, while the parent node owns both. Opening builds the frame once;
 * `CreateGold` and `CreateVesk` then refill the same four rows with pictures, prices and buy
 * actions. A gold purchase is settled here and followed by a redraw, whereas a vesk purchase is
 * only handed to `GameSharing`.
 */
#include "ui/InAppManager.h"

#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "rules/LabelData.h"
#include "services/GameSharing.h"
#include "state/DataManager.h"
#include "state/Purchase.h"
#include "ui/Widgets.h"

namespace velmora {

using namespace engine;

namespace {

// The distance from one row's left edge to the next: rows 0 to 3 start at 0, 110, 220 and 330.
constexpr float ROW_SPACING = 110;

/// One pack as its row shows it.
struct Offer {
    const char* icon;
    int amount;
    std::string price;
    Color priceColor;
    std::function<void()> buy;
};

ButtonImages tabImages(const char* currency, bool shown) {
    return {localised(fmt::format("5etc/b_{}shop_{}.png", currency, shown ? "on" : "off"))};
}

} // namespace

/// The popup's frame with its two tabs and four rows, which the tabs only relabel.
class InAppManager::Frame : public Sprite {
public:
    // The handlers keep a reference to the manager, which is a function-local static and so
    // outlives the frame.
    explicit Frame(InAppManager& manager) : Sprite("5etc/popup_shop.png") {
        const auto buttons = add(menu(), 1);
        buttons->add(pushButton("5etc/b_x", [&manager] { manager.CloseInAppPop(); }), corner({426, 244}));
        // The tabs get no images and the buy buttons no action here. `showTab` supplies both, so
        // it has to run before the popup is of use.
        m_GoldTab = buttons->add(button({}, [&manager] { manager.CreateGold(); }), corner({0, 226}));
        m_VeskTab = buttons->add(button({}, [&manager] { manager.CreateVesk(); }), corner({98, 226}));

        for (int i = 0; i < STORE_PACK_COUNT; ++i) {
            const float left = ROW_SPACING * static_cast<float>(i);
            add(sprite("5etc/goldvesk_box.png"), corner({left + 18, 20}));
            m_Rows[i] = {add(sprite(), corner({left + 48, 152})),
                         add(numberLabel(), {{left + 70, 132}, anchor::Bottom}),
                         add(numberLabel(), {{left + 70, 78}, anchor::Bottom}),
                         buttons->add(pushButton(localised("5etc/b_buy"), {}), corner({left + 28, 30}))};
        }
    }

    // Asks `offerOf` for each row and overwrites everything that differs between the tabs. `onTap`
    // must change along with the labels, or a button would still buy from the tab shown before.
    void showTab(StoreTab tab, const std::function<Offer(int row)>& offerOf) {
        m_GoldTab->setImages(tabImages("gold", tab == STORE_TAB_GOLD));
        m_VeskTab->setImages(tabImages("vesk", tab == STORE_TAB_VESK));
        for (int i = 0; i < STORE_PACK_COUNT; ++i) {
            const Offer offer = offerOf(i);
            const Row& row = m_Rows[i];
            row.icon->setImage(offer.icon);
            row.amount->setText(fmt::format("x{}", offer.amount));
            row.price->setText(offer.price);
            row.price->color = offer.priceColor;
            row.buy->onTap = offer.buy;
        }
    }

private:
    struct Row {
        Ref<Sprite> icon;
        Ref<Label> amount;
        Ref<Label> price;
        Ref<Button> buy;
    };

    Ref<Button> m_GoldTab;
    Ref<Button> m_VeskTab;
    std::array<Row, STORE_PACK_COUNT> m_Rows;
};

InAppManager* InAppManager::getInstance() {
    static InAppManager instance;
    return &instance;
}

void InAppManager::CreateInAppPop(Node& parent, int z, StoreTab tab) {
    // The manager can follow only one popup, so a second request ends here, before the purchase
    // check.
    if (isOpen())
        return;
    GameSharing::CheckInApp();

    const Vec2 centre = visibleSize().centre();
    // One level below the frame, so that a tap beside the popup closes it while the frame's own
    // buttons stay on top.
    const auto background = parent.add(menu(), z - 1);
    background->add(button({"5etc/blackbg.png"}, [this] { CloseInAppPop(); }), art(centre));
    m_Background = background;
    m_Frame = parent.add(std::make_shared<Frame>(*this), art(centre, anchor::Centre, z));

    // This must come after `m_Frame` is set, since both functions reach the frame through it.
    if (tab == STORE_TAB_GOLD)
        CreateGold();
    else
        CreateVesk();
}

void InAppManager::CloseInAppPop() {
    if (const auto frame = m_Frame.lock())
        frame->remove();
    if (const auto background = m_Background.lock())
        background->remove();
}

bool InAppManager::isOpen() const {
    const auto frame = m_Frame.lock();
    // Another reference can keep a removed frame alive for a while, so it must also still have a
    // parent to count as open.
    return frame && frame->parent();
}

void InAppManager::CreateGold() {
    if (const auto frame = m_Frame.lock())
        frame->showTab(STORE_TAB_GOLD, [this](int row) {
            // Rows count from 0 and packs from 1: row 0 shows pack 1.
            return Offer{"5etc/img_gold.png", DataManager::InAppGold(row + 1),
                         veskText(DataManager::InAppGoldPrice(row + 1)), White, [this, row] { BuyGold(row); }};
        });
}

void InAppManager::CreateVesk() {
    if (const auto frame = m_Frame.lock())
        frame->showTab(STORE_TAB_VESK, [](int row) {
            return Offer{"5etc/img_vesk.png", DataManager::InAppVesk(row + 1), DataManager::InAppVeskPrice(row + 1),
                         COLOR_GOLD, [row] { BuyVesk(row); }};
        });
}

void InAppManager::BuyGold(int row) {
    log::debug("InappBuyGold : {}", row);
    if (buyGoldPack(row + 1))
        CreateGold();
    else
        CreateVesk();
}

void InAppManager::BuyVesk(int row) {
    // The log has the row, the call the pack: the third box logs 2 and asks for pack 3.
    log::debug("InappBuyVesk : {}", row);
    GameSharing::InApp(row + 1);
}

} // namespace velmora
