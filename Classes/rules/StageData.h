#pragma once

#include "rules/Constants.h"

#include <array>

namespace velmora {

inline constexpr int MAX_CHAPTER_STAGES = 10;
/// The stages of all ten chapters together.
inline constexpr int CAMPAIGN_STAGES = 62;

/// The shape of a chapter. Chapters can be played in any order, so a row is chosen in two ways: length and strength
/// come from the row of the number of chapters cleared, the enemies from the row of the chapter itself (chapter - 1).
struct StageData {
    int stageCount; ///< The last stage is the boss's.
    int baseLevel;
    std::array<int, MAX_CHAPTER_STAGES> mobType; ///< By stage position.

    /// The boss is the last entry, however short the chapter is.
    int bossType() const { return mobType.back(); }
};

extern const std::array<StageData, CHAPTER_COUNT> g_StageData;

} // namespace velmora
