#pragma once

#include "rules/Constants.h"

#include <string>

namespace velmora {

/// Quest kinds run 1-89.
inline constexpr int QUEST_KIND_COUNT = 89;
/// In place of a hero: every hero's battles count.
inline constexpr int QUEST_WHO_ANY = 10;

/// The things the player does in a battle that a quest can count.
enum class QuestEvent {
    MatchWon,
    MatchWonClean, ///< Two rounds to none.
    MagicPlaced,
    AttackPlaced,
    GuardPlaced,
    StrikeLanded,
    MagicLanded,
    AttackLanded,
    GuardLanded,
    Combo2,
    Combo3,
};

/// The event of placing an attack, magic or guard card.
QuestEvent placedEvent(CardKind kind);
/// The event of landing a strike with an attack, magic or guard card.
QuestEvent landedEvent(CardKind kind);

/// What a kind of quest asks for and pays.
struct QuestKind {
    QuestEvent event;
    int target;
    int reward;     ///< Gold.
    bool heroBound; ///< Only one hero's battles count.
    bool oneGame;   ///< The count starts again with every battle.
};

const QuestKind& questKind(int kind);

/// The quest in words. `who` is a hero or QUEST_WHO_ANY.
std::string questText(int kind, int who, Lang lang);

} // namespace velmora
