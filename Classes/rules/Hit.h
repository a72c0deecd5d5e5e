#pragma once

#include "rules/Fighter.h"

#include <vector>

namespace velmora {

/// Guard beats attack, attack beats magic, magic beats guard.
constexpr CardKind beatenBy(CardKind kind) {
    return kind == CARD_GAD ? CARD_ATK : static_cast<CardKind>(kind + 1);
}

/// A shield card neither beats nor is beaten.
constexpr bool beats(CardKind card, CardKind other) {
    return card != CARD_NONE && card != CARD_SKL && beatenBy(card) == other;
}

/// A fighter with the card and the skill that it brings to one exchange.
struct Stance {
    const Fighter& fighter;
    CardKind card;
    SkillId skill = SKILL_NONE;
};

/// A skill that came into play in a hit.
struct HitModifier {
    SkillId skill;
    int level;
    bool strikers; ///< The striker's skill, not the struck fighter's.
};

/// What a landed strike does.
struct Hit {
    /// Shown rounded; the hit points lose it truncated.
    float damage = 0;
    std::vector<HitModifier> modifiers;
};

/// `combo` counts the strikes that the striker has landed in a row before this one.
Hit resolveHit(const Stance& striker, const Stance& struck, int combo);

} // namespace velmora
