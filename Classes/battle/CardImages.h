#pragma once

#include "rules/Constants.h"

#include <array>

namespace velmora {

/// The pictures of one kind of card.
struct CardImages {
    const char* inHand;
    const char* played;
    const char* beaten;
};

inline constexpr const char* IMAGE_EMPTY_SLOT = "4ingame/card_unknown.png";
inline constexpr const char* IMAGE_BRIGHT_SLOT = "4ingame/battle_card_bright.png";
inline constexpr const char* IMAGE_SKILL_MARK = "4ingame/scard.png";

/// For any kind but CARD_NONE. The shield card is never in a hand and keeps its face when it is beaten.
inline const CardImages& cardImages(CardKind kind) {
    static constexpr std::array<CardImages, 4> IMAGES{{
        {"4ingame/b_attack.png", "4ingame/card_attack.png", "4ingame/card_attack_dead.png"},
        {"4ingame/b_magic.png", "4ingame/card_magic.png", "4ingame/card_magic_dead.png"},
        {"4ingame/b_guard.png", "4ingame/card_guard.png", "4ingame/card_guard_dead.png"},
        {"", "4ingame/card_skill.png", "4ingame/card_skill.png"},
    }};
    return IMAGES.at(kind - CARD_ATK);
}

} // namespace velmora
