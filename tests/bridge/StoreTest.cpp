/*
 * Drives the in-app store through its popup, its calls to the host and the purchases that the host
 * reports back. The fixture shows an empty scene, and each test sets the balance it needs before
 * it buys. Balances live in the DataManager singleton, which the tests read directly.
 */
#include "services/HostCallbacks.h"
#include "state/DataManager.h"
#include "tests/support/Game.h"
#include "tests/support/SaveFile.h"
#include "ui/InAppManager.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace velmora;
using namespace testing_support;

class Store : public testing::Test, public Game {
protected:
    Store() {
        data.setPlayerLV(1);
        show(scene);
    }

    void openStore(StoreTab tab) { shop.CreateInAppPop(*scene, STORE_POPUP_Z, tab); }
    // The buy buttons are found in the reverse order of the rows, so row 0 is the last one found.
    void buy(int row) { tap(findAll("5etc/b_buy.png").at(STORE_PACK_COUNT - 1 - row)->screenBounds().centre()); }

    Ref<engine::Layer> scene = engine::layer();
    DataManager& data = *DataManager::get_instance();
    InAppManager& shop = *InAppManager::getInstance();
};

TEST_F(Store, SellsGoldDownToTheLastVeskThenTurnsToTheVeskTab) {
    // Row 1 costs 10 and row 0 costs 5, so the two purchases use up exactly 15.
    data.setVesk(15);
    openStore(STORE_TAB_GOLD);
    EXPECT_TRUE(showsText("x" + std::to_string(DataManager::InAppGold(4))));
    buy(1);
    buy(0);
    const int gold = DataManager::InAppGold(1) + DataManager::InAppGold(2);
    EXPECT_EQ(data.getGold(), gold);
    EXPECT_EQ(data.getVesk(), 0);
    EXPECT_TRUE(shows("5etc/b_goldshop_on.png"));

    // One short of row 0's price: neither balance changes, and the store turns to the other tab.
    data.setVesk(4);
    buy(0);
    EXPECT_EQ(data.getGold(), gold);
    EXPECT_EQ(data.getVesk(), 4);
    EXPECT_TRUE(shows("5etc/b_veskshop_on.png"));
    EXPECT_TRUE(showsText("$9.99"));

    tap("5etc/b_goldshop_off.png");
    EXPECT_TRUE(showsText("@100"));
}

TEST_F(Store, GoldAndItsPriceAreSavedTogether) {
    data.setVesk(5);
    openStore(STORE_TAB_GOLD);
    SaveFile save(dataFolder());
    const auto before = save.values();
    // With the price refused by the save file, the gold must not reach it either, though the
    // balance in memory has grown.
    save.refuse("Vesk");
    buy(0);
    EXPECT_GT(data.getGold(), 0);
    EXPECT_EQ(save.values(), before);
}

TEST_F(Store, LeavesVeskPacksToTheHost) {
    openStore(STORE_TAB_VESK);
    openStore(STORE_TAB_GOLD);
    buy(2);
    ASSERT_EQ(hostCalls.size(), 3U);
    EXPECT_EQ(hostCalls[1].method, "CallInApp");
    EXPECT_EQ(hostCalls[2].method, "openInApp");
    EXPECT_EQ(std::get<int>(hostCalls[2].argument), 2);
    EXPECT_EQ(data.getVesk(), 0);
    EXPECT_TRUE(shop.isOpen());
}

TEST_F(Store, ClosesByItsButtonOrByATapOnNothing) {
    openStore(STORE_TAB_GOLD);
    // The button's place is read from the store opened above. Opening it again on the first pass
    // must not stack a second popup, as one tap has to empty the scene.
    for (const Vec2 point : {find("5etc/b_x.png")->screenBounds().centre(), Vec2{640, 380}, Vec2{5, 5}}) {
        openStore(STORE_TAB_GOLD);
        tap(point);
        EXPECT_FALSE(shop.isOpen());
        EXPECT_TRUE(scene->children().empty());
    }
}

TEST_F(Store, CountsAsClosedOnceItsScreenIsReplaced) {
    openStore(STORE_TAB_GOLD);
    show(scene = engine::layer());
    EXPECT_FALSE(shop.isOpen());
    shop.CloseInAppPop();
    openStore(STORE_TAB_VESK);
    EXPECT_TRUE(shows("5etc/b_veskshop_on.png"));
}

TEST_F(Store, CreditsEachPurchaseOnceWhileVesksAreBeingSpent) {
    constexpr int Purchases = 200;
    // The starting balance covers all 200 purchases at 5 each, so what remains is the credits
    // alone: 200 times 30. One lost or doubled would show as a difference of 30.
    data.setVesk(5 * Purchases);
    std::thread platform([] {
        for (int i = 0; i < Purchases; ++i) {
            Java_com_thornapplelabs_velmora_AppActivity_InappSuccess(nullptr, nullptr, 2);
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < Purchases; ++i) {
        shop.BuyGold(0);
        step();
    }
    platform.join();
    // Takes in the credits that arrived after the loop's last step.
    step();
    EXPECT_EQ(data.getVesk(), 30 * Purchases);
}

} // namespace
