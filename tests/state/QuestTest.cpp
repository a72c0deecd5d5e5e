/*
 * Checks the table of quest kinds and the life of a quest: rolled, advanced by events, saved,
 * loaded and replaced. Quests live in the global quest_data and in the store under keys ending in
 * the slot number; slots count from 1 in calls and keys, but from 0 in the array. Draws come from
 * nextRandoms, first the kind and then, for a kind bound to a hero, the hero.
 */
#include "state/Quest.h"
#include "tests/support/GameFixture.h"

#include <map>

using namespace velmora;
using engine::store;

namespace {

class Quests : public testing_support::GameFixture {
protected:
    // Writes the three keys of a slot and loads it as a saved game would be. The reference points
    // into quest_data, so a later load of the same slot changes what it shows.
    static g_QuestData& load(int slot, int kind, int count = 0, int who = QUEST_WHO_ANY) {
        store().setInt("questnum" + std::to_string(slot), kind);
        store().setInt("questcount" + std::to_string(slot), count);
        store().setInt("questwho" + std::to_string(slot), who);
        Quest::loadQuest(slot);
        return quest_data.at(slot - 1);
    }
};

} // namespace

TEST_F(Quests, EachKindCountsItsEventAndHasItsGroupsTerms) {
    std::map<QuestEvent, std::vector<int>> kinds;
    for (int kind = 1; kind <= QUEST_KIND_COUNT; ++kind) {
        const QuestKind& terms = questKind(kind);
        const auto within = [kind](int first, int last) { return kind >= first && kind <= last; };
        // Kinds are added in rising order, so the lists can be compared directly. Together the
        // expected lists hold each number from 1 to 89 once.
        kinds[terms.event].push_back(kind);
        EXPECT_EQ(terms.reward, within(1, 19) ? 300 : within(20, 58) ? 800 : 2000) << kind;
        EXPECT_EQ(terms.heroBound, within(31, 41) || within(51, 58) || within(70, 89)) << kind;
        EXPECT_EQ(terms.oneGame, within(12, 19) || within(42, 58) || within(81, 89)) << kind;
    }
    const std::map<QuestEvent, std::vector<int>> expected{
        {QuestEvent::MatchWon, {1, 20, 31, 59, 70}},
        {QuestEvent::MatchWonClean, {2, 21, 32, 60, 71}},
        {placedEvent(CARD_MAG), {3, 12, 22, 33, 42, 51, 61, 72, 81}},
        {placedEvent(CARD_ATK), {4, 13, 23, 34, 43, 52, 62, 73, 82}},
        {placedEvent(CARD_GAD), {5, 14, 24, 35, 44, 53, 63, 74, 83}},
        {QuestEvent::StrikeLanded, {6, 15, 25, 36, 45, 54, 64, 75, 84}},
        {landedEvent(CARD_MAG), {7, 16, 26, 37, 46, 55, 65, 76, 85}},
        {landedEvent(CARD_ATK), {8, 17, 27, 38, 47, 56, 66, 77, 86}},
        {landedEvent(CARD_GAD), {9, 18, 28, 39, 48, 57, 67, 78, 87}},
        {QuestEvent::Combo2, {10, 19, 29, 40, 49, 58, 68, 79, 88}},
        {QuestEvent::Combo3, {11, 30, 41, 50, 69, 80, 89}},
    };
    EXPECT_EQ(kinds, expected);
}

TEST_F(Quests, RolledQuestsAndTheirProgressSurviveARestart) {
    // One draw per slot is enough, since none of these kinds is bound to a hero.
    nextRandoms = {6, 20, 59};
    Quest::loadAll();
    for (int strike = 0; strike < 7; ++strike)
        Quest::advance(QuestEvent::StrikeLanded, 4);

    reopen();
    // The array is global and outlives reopen(), so it is emptied to make sure the progress comes
    // from the store.
    quest_data = {};
    Quest::loadAll();
    EXPECT_EQ(Quest::getQuestInfo(QUEST_INFO_TEXT, 1), "Deal damage 20 times\n7/20");
    EXPECT_EQ(Quest::getQuestInfo(QUEST_INFO_TEXT, 2), "Win 5 games\n0/5");
    EXPECT_EQ(Quest::getQuestInfo(QUEST_INFO_REWARD, 1), "@5");
    EXPECT_EQ(Quest::getQuestInfo(QUEST_INFO_REWARD, 2), "#800");
    EXPECT_EQ(Quest::getReward(3), 2000);
}

// Slots 1 and 2 hold the same quest for heroes 4 and 5, so wins by hero 4 move only the first.
// Slot 3 accepts anyone, starts one win ahead and must still count as complete after both wins.
TEST_F(Quests, AnEventAdvancesEveryQuestThatAcceptsTheHeroAndStopsAtTheTarget) {
    load(1, 31, 0, 4);
    load(2, 31, 0, 5);
    load(3, 1, 1);
    Quest::advance(QuestEvent::MatchWon, 4);
    EXPECT_FALSE(Quest::checkQuest(1));
    Quest::advance(QuestEvent::MatchWon, 4);
    EXPECT_TRUE(Quest::checkQuest(1));
    EXPECT_EQ(quest_data[1].count, 0);
    EXPECT_TRUE(Quest::checkQuest(3));
}

TEST_F(Quests, AOneGameQuestStartsAgainAtEachLoad) {
    EXPECT_EQ(load(2, 12, 3).count, 0);
}

TEST_F(Quests, AQuestNamesOnlyUnlockedHeroesAndNobodyWhileThereIsOnlyOne) {
    // The pick is an index into the unlocked heroes: with 0 and 7 open, 1 gives hero 7. Setting
    // nextRandoms anew for each roll discards a pick that was not used, as for kind 1.
    const auto rollHero = [this](int kind, int pick) {
        nextRandoms = {kind, pick};
        Quest::doQuest(2);
        return quest_data[1].who;
    };
    EXPECT_EQ(rollHero(31, 0), QUEST_WHO_ANY);
    data->setChapter(7, CHAPTER_CLEARED);
    EXPECT_EQ(rollHero(31, 0), 0);
    EXPECT_EQ(rollHero(31, 1), 7);
    EXPECT_EQ(rollHero(1, 1), QUEST_WHO_ANY);
    data->setEndingCount(1);
    EXPECT_EQ(rollHero(31, 9), 9);
}

TEST_F(Quests, AReplacedQuestStartsFromNothingAndIsSaved) {
    load(3, 1, 2);
    nextRandoms = {20};
    Quest::doQuest(3);
    EXPECT_EQ(Quest::getQuestInfo(QUEST_INFO_TEXT, 3), "Win 5 games\n0/5");
    EXPECT_EQ(store().getInt("questnum3"), 20);
}

// Kinds outside 1 to 89 are replaced by a newly drawn one, and the saved count of 9 goes with
// them. An impossible hero becomes hero 0, a negative count becomes 0, and 21 of 20 counts as
// complete.
TEST_F(Quests, ADamagedQuestCanStillBePlayedAndClaimed) {
    for (const int kind : {-1, 90}) {
        nextRandoms = {6};
        const g_QuestData& quest = load(2, kind, 9);
        EXPECT_EQ(quest.kind, 6);
        EXPECT_EQ(quest.count, 0);
    }
    for (const int who : {-1, 11})
        EXPECT_EQ(load(2, 31, 0, who).text, "Win 2 games with Ashtan");
    EXPECT_EQ(load(2, 6, -5).count, 0);
    load(2, 6, 21);
    EXPECT_TRUE(Quest::checkQuest(2));
}
