#pragma once

#include "rules/QuestKinds.h"

#include <array>
#include <string>

namespace velmora {

/// Quest slots run 1-3. The first is the daily quest and pays vesks; the others pay gold.
inline constexpr int QUEST_SLOT_COUNT = 3;
inline constexpr int DAILY_QUEST_SLOT = 1;

/// One of the player's three quests.
struct g_QuestData {
    int kind = 0; ///< 0 until one is rolled.
    int who = 0;  ///< A hero or QUEST_WHO_ANY.
    int count = 0;
    int target = 0;
    int reward = 0;
    std::string text; ///< In the language of the last load.
};

/// Indexed by slot - 1.
extern std::array<g_QuestData, QUEST_SLOT_COUNT> quest_data;

enum QuestInfo : int {
    QUEST_INFO_TEXT = 1, ///< What to do, and the progress on a line below.
    QUEST_INFO_DETAIL,   ///< Empty for every kind.
    QUEST_INFO_REWARD,   ///< Such as "#300" or "@5".
};

/// Rolls, loads, saves, advances and describes the quests in `quest_data`. It keeps nothing of its own.
/// Mind the arguments: a `slot` is 1-3, an `index` 0-2.
class Quest {
public:
    /// Fills a slot from the save, rolling a quest when none is stored. A one-game quest starts again at 0.
    static void loadQuest(int slot);
    static void loadAll();
    /// Rolls and saves a new quest. Its target, reward and text come with the next `loadQuest`.
    static void QuestSetting(int index);
    static void saveQuest(int index);
    /// Replaces a claimed or skipped quest with a new one. It pays nothing.
    static void doQuest(int slot);

    /// Counts an event for every quest that asks for it and accepts this hero.
    static void advance(QuestEvent event, int hero);
    /// One step towards the target, saved at once.
    static void UpQuest(int slot);

    /// Whether the quest is complete.
    static bool checkQuest(int slot);
    static std::string getQuestInfo(QuestInfo what, int slot);
    /// Vesks for the daily quest, gold for the others.
    static int getReward(int slot);
};

} // namespace velmora
