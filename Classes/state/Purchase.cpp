/*
 * Sells levels, skills and gold packs, all through pay, which checks a balance, takes the price
 * and then hands over the goods. Each purchase opens its transaction before it reads anything, so
 * the price, the balance and the goods come from the same state of the save.
 */
#include "state/Purchase.h"

#include "engine/store/Store.h"
#include "rules/CharacterData.h"
#include "rules/GameData.h"
#include "rules/SkillData.h"
#include "state/DataManager.h"

namespace velmora {

using engine::Store;
using engine::store;

namespace {

constexpr int SECOND_SKILL_PRICE = 10;

/// The balance that pays.
struct Purse {
    // Pairing a getter with its adder lets pay serve both currencies with the same code.
    int (DataManager::*balance)() const;
    void (DataManager::*add)(int);
};
constexpr Purse GOLD{&DataManager::getGold, &DataManager::addGold};
constexpr Purse VESKS{&DataManager::getVesk, &DataManager::addVesk};

DataManager& data() {
    return *DataManager::get_instance();
}

/// Called inside the caller's transaction, once the price has been read from the save.
bool pay(Purse purse, int price, const std::function<void()>& goods) {
    // A balance equal to the price passes, and a price of 0 always does, since balances never read
    // below 0.
    if ((data().*purse.balance)() < price)
        return false;
    (data().*purse.add)(-price);
    // Calling an empty std::function throws, and payVesks passes one when its caller names no
    // goods.
    if (goods)
        goods();
    return true;
}

} // namespace

bool buyLevel() {
    const Store::Transaction purchase(store());
    const int level = data().getPlayerLV();
    return pay(GOLD, GameData::LvupPrice(level), [level] { data().setPlayerLV(level + 1); });
}

bool buySkillLevel(int hero) {
    const Store::Transaction purchase(store());
    const int level = data().getSkill(hero, SLOT_OWN_LEVEL);
    // At the highest level the test fails before pay is called, so no vesks are taken.
    return level < MAX_SKILL_LEVEL &&
           pay(VESKS, GameData::SkupPrice(level), [=] { data().setSkill(hero, SLOT_OWN_LEVEL, level + 1); });
}

int secondSkillPrice() {
    return data().getTuto() == TUTO_BUY_SKILL ? 0 : SECOND_SKILL_PRICE;
}

bool buySecondSkill(int hero) {
    const Store::Transaction purchase(store());
    const SkillId had = data().getSecondSkill(hero);
    return pay(VESKS, secondSkillPrice(), [=] {
        // Excludes both the hero's own skill and the second skill it had, so a repeat purchase
        // always brings a change.
        data().setSkill(hero, SLOT_SECOND_SKILL, randomSkillExcept(g_CharacterData.at(hero).skillNum, had));
    });
}

bool buyGoldPack(int pack) {
    const Store::Transaction purchase(store());
    const int gold = DataManager::InAppGold(pack);
    return pay(VESKS, DataManager::InAppGoldPrice(pack), [gold] { data().addGold(gold); });
}

bool payVesks(int price, const std::function<void()>& goods) {
    const Store::Transaction purchase(store());
    return pay(VESKS, price, goods);
}

} // namespace velmora
