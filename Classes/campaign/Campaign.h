#pragma once

#include "rules/Constants.h"

// The rules of the road through the campaign, apart from the screens that show it.

namespace velmora {

/// The stage map's choice, as the battle needs it.
struct StageChoice {
    int battleStage = 0; ///< The running number over all chapters and endings.
    int enemyLevel = 0;
    int enemyType = 0;
    bool boss = false;
};

/// Stage `index`, from 0, of a chapter played at this point of the campaign.
StageChoice describeStage(int chapter, int index);
/// The second, fourth, sixth and eighth chapter played carry a gimmick, whichever chapters they are.
Gimmick currentGimmick();

/// Gives up the chapter in progress and begins this one at its first stage.
void switchChapter(int chapter);

/// Whether all ten chapters are cleared and the ending has yet to play.
bool isEndingOwed();
/// Counts the ending, starts the campaign over and makes the ending the next cut-scene.
void completeCampaign();

} // namespace velmora
