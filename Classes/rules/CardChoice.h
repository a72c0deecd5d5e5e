#pragma once

#include "rules/Fighter.h"

#include <functional>

namespace velmora {

inline constexpr int DIE_SIDES = 100;
/// Rolls a number from 1 to DIE_SIDES.
using Die = std::function<int()>;

/// The kind of card that the opponent would like to play against a hand of one to four cards. It leans towards what
/// beats the hand's commonest kind, and rolls at most twice.
CardKind chooseAnswer(const Hand& playerHand, const Die& roll);

} // namespace velmora
