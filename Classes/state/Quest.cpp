/*
 * Keeps the three quest slots in one global array and mirrors each slot's kind, count and hero to
 * the store. Loading reads those three and takes target and reward from the kind's row, so the
 * slots must be loaded before progress can count. From then on `advance` picks the slots an event
 * suits and `UpQuest` raises and saves their counts. `doQuest` replaces a quest by rolling, saving
 * and loading in turn.
 */
#include "state/Quest.h"

#include "engine/platform/Log.h"
#include "engine/platform/System.h"
#include "engine/store/Store.h"
#include "rules/LabelData.h"
#include "state/DataManager.h"
#include "state/Progress.h"
#include "state/SavedValue.h"

#include <fmt/core.h>

#include <algorithm>
#include <vector>

namespace velmora {

using engine::store;

std::array<g_QuestData, QUEST_SLOT_COUNT> quest_data;

namespace {

constexpr int DAILY_QUEST_VESKS = 5;

g_QuestData& questIn(int slot) {
    // Slots start at 1 and the array at 0. `at` throws for a slot outside 1-3, slot 0 included.
    return quest_data.at(slot - 1);
}

std::string kindKey(int slot) {
    return fmt::format("questnum{}", slot);
}

std::string countKey(int slot) {
    return fmt::format("questcount{}", slot);
}

std::string whoKey(int slot) {
    return fmt::format("questwho{}", slot);
}

/// One of the unlocked heroes. While there is only one, naming him would say nothing.
int drawQuestHero() {
    std::vector<int> heroes;
    for (int hero = 0; hero < HERO_COUNT; ++hero) {
        if (isHeroUnlocked(hero))
            heroes.push_back(hero);
    }
    const int drawn = heroes.at(engine::randomInt(0, static_cast<int>(heroes.size()) - 1));
    return heroes.size() > 1 ? drawn : QUEST_WHO_ANY;
}

} // namespace

void Quest::loadQuest(int slot) {
    g_QuestData& quest = questIn(slot);
    quest.kind = readSavedIndex(kindKey(slot), QUEST_KIND_COUNT);
    // Kind 0 stands for a missing as well as an out-of-range value. The roll is saved before the
    // lines below read the count and hero, so they find the new quest's values.
    if (quest.kind == 0)
        QuestSetting(slot - 1);
    engine::log::debug("QuestNum : {}", quest.kind);

    const QuestKind& terms = questKind(quest.kind);
    quest.target = terms.target;
    quest.reward = terms.reward;
    // A count beyond the target would never equal it, and the quest could never be claimed.
    quest.count = terms.oneGame ? 0 : std::clamp(store().getInt(countKey(slot)), 0, terms.target);
    quest.who = readSavedIndex(whoKey(slot), QUEST_WHO_ANY);
    engine::log::debug("who {} : {}", slot, quest.who);
    quest.text = questText(quest.kind, quest.who, DataManager::getLang());
}

void Quest::loadAll() {
    for (int slot = 1; slot <= QUEST_SLOT_COUNT; ++slot)
        loadQuest(slot);
}

void Quest::QuestSetting(int index) {
    g_QuestData& quest = quest_data.at(index);
    // The draw starts at 1 because 0 marks a slot without a quest.
    quest.kind = engine::randomInt(1, QUEST_KIND_COUNT);
    quest.count = 0;
    quest.who = questKind(quest.kind).heroBound ? drawQuestHero() : QUEST_WHO_ANY;
    saveQuest(index);
}

void Quest::saveQuest(int index) {
    const int slot = index + 1;
    const g_QuestData& quest = questIn(slot);
    // The three values describe one quest, so they are written as a group.
    const engine::Store::Transaction together(store());
    store().setInt(kindKey(slot), quest.kind);
    store().setInt(countKey(slot), quest.count);
    store().setInt(whoKey(slot), quest.who);
}

void Quest::doQuest(int slot) {
    QuestSetting(slot - 1);
    loadQuest(slot);
}

void Quest::advance(QuestEvent event, int hero) {
    for (int slot = 1; slot <= QUEST_SLOT_COUNT; ++slot) {
        const g_QuestData& quest = questIn(slot);
        // Kind 0 is ruled out first, so an empty slot never reaches the table.
        const bool asksForIt = quest.kind != 0 && questKind(quest.kind).event == event;
        if (asksForIt && (quest.who == QUEST_WHO_ANY || quest.who == hero))
            UpQuest(slot);
    }
}

void Quest::UpQuest(int slot) {
    g_QuestData& quest = questIn(slot);
    // Stopping at the target keeps the equality in `checkQuest` true: at 3 of 3, a further event
    // neither counts nor saves.
    if (quest.count < quest.target) {
        ++quest.count;
        saveQuest(slot - 1);
    }
}

bool Quest::checkQuest(int slot) {
    return questIn(slot).count == questIn(slot).target;
}

std::string Quest::getQuestInfo(QuestInfo what, int slot) {
    const g_QuestData& quest = questIn(slot);
    switch (what) {
    case QUEST_INFO_TEXT:
        return fmt::format("{}\n{}/{}", quest.text, quest.count, quest.target);
    case QUEST_INFO_REWARD:
        return slot == DAILY_QUEST_SLOT ? veskText(getReward(slot)) : goldText(getReward(slot));
    default:
        return {};
    }
}

int Quest::getReward(int slot) {
    // The daily quest pays its fixed 5 vesks whatever the row of its kind says.
    return slot == DAILY_QUEST_SLOT ? DAILY_QUEST_VESKS : questIn(slot).reward;
}

} // namespace velmora
