#pragma once

#include <cstdint>

// Questions about the saved game that several screens ask.

namespace velmora {

/// Of chapters 1-10, in this cycle of the campaign.
int clearedChapterCount();
/// The row of `g_StageData` that gives the length and strength of the chapter being played.
int currentStageRow();
/// The number of stages in that chapter; the last is the boss's.
int currentStageCount();
bool hasSeenEnding();

/// Both fighters are dealt the tutorial's hands until its first lesson begins.
bool areHandsFixed();
/// Whether the gold covers the next account level.
bool canAffordLevel();
/// Whether one hero, and only one, has joined the first: the moment at which the tutorial shows the roster.
bool hasOnlyFirstAlly();

/// Hero 0 always, another once its chapter is cleared, and all of them after an ending.
bool isHeroUnlocked(int hero);
/// After three chapters, or an ending.
bool isSurvivalUnlocked();
/// After five chapters, or an ending.
bool isChargeUnlocked();

/// Seconds until charge mode can be played again; 0 when it can.
std::int64_t chargeCooldownLeft();
/// Whether the share badge's cooldown is over.
bool isShareReady();

} // namespace velmora
