/*
 * Works out the enemy of a campaign stage and stores the changes of chapter. Difficulty and
 * gimmick follow the current row, while the chosen chapter only supplies the enemy types. Once all
 * chapters are cleared an ending is owed, until completeCampaign counts it and resets them for the
 * next cycle.
 */
#include "campaign/Campaign.h"

#include "engine/store/Store.h"
#include "rules/StageData.h"
#include "services/GameSharing.h"
#include "state/DataManager.h"
#include "state/Progress.h"

namespace velmora {

namespace {

constexpr int BOSS_LEVEL_BONUS = 3;
/// After an ending an enemy's level is twice its stage in this cycle, and this much for each ending.
constexpr int LEVELS_PER_ENDING = 60;
constexpr int ACHI_CAMPAIGN_COMPLETE = ACHI_CHAPTER + CHAPTER_COUNT - 1;

/// By the number of chapters cleared.
constexpr std::array<Gimmick, CHAPTER_COUNT> GIMMICKS{GIMMICK_NONE, GIMMICK_SPEED,     GIMMICK_NONE, GIMMICK_ADVANCED,
                                                      GIMMICK_NONE, GIMMICK_ANTIMAGIC, GIMMICK_NONE, GIMMICK_METEOR,
                                                      GIMMICK_NONE, GIMMICK_NONE};

// Row 0 has nothing before it and gives 0.
int stagesBefore(int row) {
    int stages = 0;
    for (int earlier = 0; earlier < row; ++earlier)
        stages += g_StageData[earlier].stageCount;
    return stages;
}

} // namespace

// Chapters count from 1 but the index from 0.
StageChoice describeStage(int chapter, int index) {
    const int row = currentStageRow();
    const int position = index + 1;
    // With 11 stages in the earlier rows, index 2 is stage 14 of the cycle.
    const int stageOfCycle = stagesBefore(row) + position;
    const int endings = DataManager::get_instance()->getEndingCount();
    const StageData& enemies = g_StageData.at(chapter - 1);

    StageChoice choice;
    choice.boss = position == currentStageCount();
    choice.battleStage = CAMPAIGN_STAGES * endings + stageOfCycle;
    choice.enemyType = choice.boss ? enemies.bossType() : enemies.mobType[index];
    // At stage 14 after one ending the level is 60 + 28 = 88, boss or not. Before any ending, a
    // base level of 10 at position 3 gives 13, or 16 for a boss.
    choice.enemyLevel = endings > 0 ? LEVELS_PER_ENDING * endings + 2 * stageOfCycle
                                    : g_StageData[row].baseLevel + position + (choice.boss ? BOSS_LEVEL_BONUS : 0);
    return choice;
}

Gimmick currentGimmick() {
    // The index is unchecked, so the row has to stay below CHAPTER_COUNT.
    return GIMMICKS[currentStageRow()];
}

void switchChapter(int chapter) {
    DataManager& data = *DataManager::get_instance();
    const engine::Store::Transaction together(engine::store());
    // Cleared chapters keep their mark and the rest are reset, which leaves at most one being
    // played. Its stages start again from the first.
    for (int other = 1; other <= CHAPTER_COUNT; ++other)
        if (data.getChapter(other) != CHAPTER_CLEARED)
            data.setChapter(other, other == chapter ? CHAPTER_PLAYING : CHAPTER_NONE);
    data.setUnlockStage(1);
}

bool isEndingOwed() {
    return clearedChapterCount() == CHAPTER_COUNT;
}

void completeCampaign() {
    GameSharing::UnlockAchivement(ACHI_CAMPAIGN_COMPLETE);

    DataManager& data = *DataManager::get_instance();
    // Counting the ending and resetting the chapters belong together: a count stored alone would
    // leave the ending still owed, to be counted again.
    const engine::Store::Transaction together(engine::store());
    data.setEndingCount(data.getEndingCount() + 1);
    for (int chapter = 1; chapter <= CHAPTER_COUNT; ++chapter)
        data.setChapter(chapter, CHAPTER_NONE);
    data.setOpening(CUTSCENE_ENDING);
}

} // namespace velmora
