/*
 * Answers questions about progress by reading DataManager afresh at each call, so nothing here
 * needs updating when the save changes. Most unlock rules rest on the number of cleared chapters,
 * and a seen ending opens everything regardless of it.
 */
#include "state/Progress.h"

#include "engine/platform/System.h"
#include "rules/GameData.h"
#include "rules/StageData.h"
#include "state/DataManager.h"

#include <algorithm>
#include <limits>

namespace velmora {

namespace {

constexpr int CHAPTERS_FOR_SURVIVAL = 3;
constexpr int CHAPTERS_FOR_CHARGE = 5;

bool isCleared(int chapter) {
    return DataManager::get_instance()->getChapter(chapter) == CHAPTER_CLEARED;
}

} // namespace

int clearedChapterCount() {
    int count = 0;
    // Starts at 1 because chapter 0 always reads as cleared and would add one to every count.
    for (int chapter = 1; chapter <= CHAPTER_COUNT; ++chapter)
        count += isCleared(chapter) ? 1 : 0;
    return count;
}

int currentStageRow() {
    // With three chapters cleared, the fourth is being played and its row is 3. Once all ten are
    // cleared the row stays at 9, the last one.
    return std::min(clearedChapterCount(), CHAPTER_COUNT - 1);
}

int currentStageCount() {
    return g_StageData[currentStageRow()].stageCount;
}

bool hasSeenEnding() {
    return DataManager::get_instance()->getEndingCount() > 0;
}

bool areHandsFixed() {
    return DataManager::get_instance()->getTuto() == TUTO_START;
}

bool canAffordLevel() {
    const DataManager* data = DataManager::get_instance();
    // Gold equal to the price is enough, which matches the test that buyLevel makes when it pays.
    return data->getGold() >= GameData::LvupPrice(data->getPlayerLV());
}

bool hasOnlyFirstAlly() {
    return clearedChapterCount() == 1 && !hasSeenEnding();
}

bool isHeroUnlocked(int hero) {
    return isCleared(hero) || hasSeenEnding();
}

bool isSurvivalUnlocked() {
    return clearedChapterCount() >= CHAPTERS_FOR_SURVIVAL || hasSeenEnding();
}

bool isChargeUnlocked() {
    return clearedChapterCount() >= CHAPTERS_FOR_CHARGE || hasSeenEnding();
}

// A cooldown that never started ends "now", so the clock must be read after it.

std::int64_t chargeCooldownLeft() {
    const std::int64_t end = DataManager::get_instance()->getChargeTime();
    const std::int64_t now = engine::now();
    if (end <= now)
        return 0;
    // Far apart, the two can be further than an int64 holds; their distance as unsigned never overflows.
    const auto left = static_cast<std::uint64_t>(end) - static_cast<std::uint64_t>(now);
    // Capped before the cast, since a larger unsigned value would come out negative.
    return static_cast<std::int64_t>(std::min<std::uint64_t>(left, std::numeric_limits<std::int64_t>::max()));
}

bool isShareReady() {
    const std::int64_t end = DataManager::get_instance()->getShareTime();
    return end <= engine::now();
}

} // namespace velmora
