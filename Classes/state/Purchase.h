#pragma once

#include <functional>

// What the game sells. Each purchase reads the balance that pays and the value that it raises inside the transaction
// that stores both, which holds the save's write lock, so that a price and its goods agree whatever else wrote the save
// since a screen showed them. Each answers whether it was made; one that the balance does not cover changes nothing. A
// caller that stores more with it holds a transaction of its own around both.
//
// When another program holds the lock, a purchase is made on the last saved values and the price and the goods are
// saved together once the lock is free: never one without the other.

namespace velmora {

/// The shared level of the heroes, for gold.
bool buyLevel();
/// The next level of the hero's own skill, for vesks; none beyond the last.
bool buySkillLevel(int hero);
/// 10 vesks, or nothing while the tutorial gives the first second skill.
int secondSkillPrice();
/// A second skill for the hero, drawn from those it does not have.
bool buySecondSkill(int hero);
/// A gold pack of the store, for vesks.
bool buyGoldPack(int pack);
/// What else is sold for vesks at a fixed price; `goods` stores what was bought.
bool payVesks(int price, const std::function<void()>& goods = {});

} // namespace velmora
