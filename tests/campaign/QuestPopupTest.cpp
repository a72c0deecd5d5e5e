/*
 * Checks the quest popup over the result screen: what each of the three boxes offers, what a claim
 * or a skip pays or costs, and which layer takes the taps. Each test prepares quests and balances,
 * opens the popup and taps a box's button by position. Slot 1 is the daily quest, paid in vesks
 * once and kept; a claim in slot 2 pays gold and brings a new quest. setComplete() comes before
 * openPopup(), which also fixes the kind of the next quest drawn.
 */
#include "tests/campaign/CampaignFixture.h"

namespace velmora {
namespace {

constexpr const char* FRAME = "5etc/popup_big.png";
constexpr const char* CLAIM = "5etc/b_ok.png";
constexpr const char* SKIP = "5etc/b_skip.png";
constexpr const char* STAMP = "5etc/questcleared.png";
constexpr const char* QUESTION = "5etc/text_agree.png";
constexpr const char* YES = "5etc/b_yes.png";
constexpr const char* PLAIN_HINT = "5etc/text_checkquest1.png";
constexpr const char* REWARD_HINT = "5etc/text_checkquest2.png";

/// The kind that the three slots start with, and the one that replaces a quest.
constexpr int CHEAP_KIND = 1;
constexpr int DEAR_KIND = 59;

/// The popup on the result screen, after a lost charge duel, which pays nothing.
class Quests : public CampaignFixture {
protected:
    Quests() {
        data->setBattleType(BATTLE_CHARGE);
        data->setChargeResult(RESULT_LOSE);
        data->setDailyCheck(DAILY_REWARD_OPEN, DAILY_REWARD);
        for (int slot = 1; slot <= QUEST_SLOT_COUNT; ++slot)
            setComplete(slot, false);
    }

    // Writes kind and count to the store, then has loadQuest() take them up. A complete quest has
    // its count exactly at the kind's target, an incomplete one at 0.
    static void setComplete(int slot, bool complete) {
        engine::store().setInt(fmt::format("questnum{}", slot), CHEAP_KIND);
        engine::store().setInt(fmt::format("questcount{}", slot), complete ? questKind(CHEAP_KIND).target : 0);
        Quest::loadQuest(slot);
    }

    void openPopup() {
        open(ScreenId::Result);
        tap(CLAIM);
        nextRandoms = {DEAR_KIND};
    }

    /// The middle of a box's button at 16:9.
    static Vec2 buttonOf(int slot) { return {958, std::array{450.F, 294.F, 150.F}[slot - 1]}; }

    /// What a box shows beside its texts.
    std::string box(int slot) {
        // The boxes are found from the last slot to the first, so slot 3 is at index 0.
        const engine::Node* frame = findAll("5etc/quest_box.png").at(QUEST_SLOT_COUNT - slot).get();
        // Needed because the same pictures occur elsewhere: the result screen's button that opens
        // the popup looks like a claim button. A match is a child or grandchild of this box's
        // frame.
        const auto inBox = [frame](const auto& picture) {
            return picture->parent() == frame || picture->parent()->parent() == frame;
        };
        std::string shown;
        for (const auto& [name, image] : {std::pair{"skip", SKIP}, {"claim", CLAIM}, {"stamp", STAMP}})
            if (std::ranges::any_of(findAll(image), inBox))
                shown += (shown.empty() ? "" : " ") + std::string(name);
        return shown;
    }
};

TEST_F(Quests, EachBoxShowsWhatItsQuestAllows) {
    struct Case {
        int slot;
        bool complete;
        int dailyReward;
        std::string shown;
    };
    for (const Case& c : {
             Case{1, false, DAILY_REWARD_OPEN, ""},
             Case{1, false, DAILY_REWARD_TAKEN, "stamp"},
             Case{1, true, DAILY_REWARD_OPEN, "claim"},
             Case{1, true, DAILY_REWARD_TAKEN, "stamp"},
             Case{1, true, 0, ""},
             Case{2, false, DAILY_REWARD_TAKEN, "skip"},
             Case{2, true, DAILY_REWARD_TAKEN, "claim stamp"},
             Case{3, true, 0, "claim stamp"},
         }) {
        SCOPED_TRACE(fmt::format("slot {}, complete {}, daily {}", c.slot, c.complete, c.dailyReward));
        setComplete(c.slot, c.complete);
        data->setDailyCheck(c.dailyReward, DAILY_REWARD);
        openPopup();
        EXPECT_EQ(box(c.slot), c.shown);
        EXPECT_TRUE(shows(c.shown.starts_with("claim") ? REWARD_HINT : PLAIN_HINT));
        // The cases share one game, so the slot must be unfinished again before the next one.
        setComplete(c.slot, false);
    }
}

TEST_F(Quests, TheDailyQuestPaysVesksOnceAndStays) {
    setComplete(1, true);
    openPopup();
    tap(buttonOf(1));
    tap(buttonOf(1));
    EXPECT_EQ(data->getVesk(), 5);
    EXPECT_EQ(box(1), "stamp");
    EXPECT_EQ(quest_data[0].kind, CHEAP_KIND);
}

TEST_F(Quests, AnotherQuestPaysGoldAndIsReplaced) {
    setComplete(2, true);
    openPopup();
    tap(buttonOf(2));
    EXPECT_EQ(data->getGold(), 300);
    EXPECT_EQ(box(2), "skip");
    EXPECT_TRUE(showsText("#2000"));

    // The hint belongs to the screen below and changes only once the popup closes.
    EXPECT_TRUE(shows(REWARD_HINT));
    tap("5etc/b_x.png");
    EXPECT_FALSE(shows(FRAME));
    EXPECT_TRUE(shows(PLAIN_HINT));
}

TEST_F(Quests, ASkipTakesTheLastVeskAndNoMore) {
    data->setVesk(1);
    openPopup();
    tap(buttonOf(3));
    EXPECT_TRUE(showsText("@1"));
    tap(YES);
    EXPECT_FALSE(shows(QUESTION));
    EXPECT_EQ(quest_data[2].kind, DEAR_KIND);
    EXPECT_TRUE(showsText("#2000"));
    EXPECT_EQ(data->getGold(), 0);

    // At 0 vesks the yes button has its locked picture, and a tap on it leaves question, balance
    // and quest as they were.
    tap(buttonOf(2));
    tap("5etc/b_yes_lock.png");
    EXPECT_TRUE(shows(QUESTION));
    EXPECT_EQ(data->getVesk(), 0);
    EXPECT_EQ(quest_data[1].kind, CHEAP_KIND);
}

TEST_F(Quests, TheConfirmationBlocksThePopupAndThePopupTheScreen) {
    setComplete(1, true);
    openPopup();
    tap(buttonOf(2));
    // Slot 1 is ready to claim, so a tap that got past the question would show up as 5 vesks.
    for (int slot = 1; slot <= QUEST_SLOT_COUNT; ++slot)
        tap(buttonOf(slot));
    EXPECT_EQ(findAll(QUESTION).size(), 1U);
    EXPECT_EQ(data->getVesk(), 0);

    back();
    EXPECT_FALSE(shows(QUESTION));
    tap(buttonOf(1));
    EXPECT_EQ(data->getVesk(), 5);
    tap("5etc/b_main.png");
    ASSERT_TRUE(shows(FRAME));
    back();
    EXPECT_FALSE(shows(FRAME));
}

// Paying without marking the reward as taken would allow a second claim; marking it without paying
// would lose the reward.
TEST_F(Quests, TheDailyClaimCommitsAsAWhole) {
    setComplete(1, true);
    openPopup();
    expectAllOrNothing("DailyCheckReward", [&] { tap(buttonOf(1)); });
}

TEST_F(Quests, AGoldClaimCommitsAsAWhole) {
    setComplete(2, true);
    openPopup();
    expectAllOrNothing("questnum2", [&] { tap(buttonOf(2)); });
}

TEST_F(Quests, ASkipCommitsAsAWhole) {
    data->setVesk(3);
    openPopup();
    // The question is opened beforehand, so that the check covers just the yes tap, with its price
    // and its new quest.
    tap(buttonOf(3));
    expectAllOrNothing("questnum3", [&] { tap(YES); });
}

} // namespace
} // namespace velmora
