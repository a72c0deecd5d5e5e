#pragma once

#include "battle/FighterSprite.h"
#include "battle/SkillInfoBox.h"
#include "engine/ui/ProgressBar.h"

namespace velmora {

/// A fighter's skills are numbered 0 for its own and 1 for the second, which it may lack.
inline constexpr std::size_t OWN_SKILL = 0;
inline constexpr std::size_t SECOND_SKILL = 1;

inline constexpr int ROUNDS_TO_WIN = 2;

/// A card on the hand table.
struct HandCard {
    CardKind kind = CARD_NONE;
    engine::Ref<engine::Sprite> face{}; ///< Hidden during the deal and once it is placed.
    engine::Ref<engine::Sprite> back{}; ///< Only during the deal.
    engine::Ref<engine::Sprite> glow{}; ///< Only behind a card that the fighter is good with.

    void removeGlow() {
        if (glow)
            glow->remove();
        glow.reset();
    }
};

/// Everything that the battle keeps once for each side, besides the fighter itself.
struct SideState {
    int wins = 0;  ///< Rounds won in this match.
    int combo = 0; ///< Strikes landed since the other side last landed one.
    /// The placements left until each skill is ready.
    std::array<int, 2> cooldown{};
    /// The skill used on each position of the set.
    std::array<SkillId, FULL_SET_SIZE> skillAt{};

    engine::Ref<FighterSprite> body;
    /// Holds the damage and the combo that show over the fighter's head, so that they can make way for a banner.
    engine::Ref<engine::Node> overhead;
    engine::Ref<engine::Sprite> projectile; ///< The newest one.

    engine::Ref<engine::ProgressBar> hpBar;
    engine::Ref<engine::Label> hpLabel;
    std::array<engine::Ref<engine::Sprite>, ROUNDS_TO_WIN> winMarks;
    /// The played cards and the marks of their skills, one for each position of the set.
    std::vector<engine::Ref<engine::Sprite>> slots;
    std::vector<engine::Ref<engine::Sprite>> skillMarks;

    std::vector<HandCard> hand;
    std::vector<engine::Ref<SkillButton>> skillButtons;
    engine::Ref<SkillInfoBox> skillBox;
};

} // namespace velmora
