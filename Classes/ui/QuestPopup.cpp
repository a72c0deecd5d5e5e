/*
 * Draws one box per quest slot and carries out claims and skips on them. A claim pays at once,
 * while a skip first goes through a confirmation that locks the box buttons. Both then tell the
 * host that the balances changed and rebuild the box from the quest data. Closing runs through the
 * host, which calls back into `closeAlarm`.
 */
#include "ui/QuestPopup.h"

#include "engine/store/Store.h"
#include "engine/ui/Menu.h"
#include "rules/LabelData.h"
#include "services/SoundManager.h"
#include "state/DataManager.h"
#include "state/Purchase.h"
#include "ui/Widgets.h"
#include "ui/YesNoPopup.h"

#include <utility>

namespace velmora {

using namespace engine;

namespace {

constexpr int SKIP_PRICE = 1;
constexpr float QUEST_FONT_SIZE = 15;
constexpr std::array<Vec2, QUEST_SLOT_COUNT> BOX_POSITIONS{{{24, 166}, {24, 88}, {24, 16}}};

int dailyReward() {
    return DataManager::get_instance()->getDailyCheck(DAILY_REWARD);
}

// A paid daily quest stays in its slot with its count at the target, so the count alone would
// allow a second claim. The daily check rules that out.
bool canClaim(int slot) {
    return Quest::checkQuest(slot) && (slot != DAILY_QUEST_SLOT || dailyReward() == DAILY_REWARD_OPEN);
}

/// The daily quest is stamped once it has been paid, the others while they wait to be.
bool isStamped(int slot) {
    return slot == DAILY_QUEST_SLOT ? dailyReward() == DAILY_REWARD_TAKEN : Quest::checkQuest(slot);
}

void payReward(int slot) {
    DataManager& data = *DataManager::get_instance();
    // The payment and the mark or new quest that ends the claim belong together; stored apart, a
    // reward could be paid and still be claimable.
    const Store::Transaction together(store());
    if (slot == DAILY_QUEST_SLOT) {
        data.addVesk(Quest::getReward(slot));
        data.setDailyCheck(DAILY_REWARD_TAKEN, DAILY_REWARD);
    } else {
        // The reward is read before `doQuest`, which overwrites the slot with the next quest.
        data.addGold(Quest::getReward(slot));
        Quest::doQuest(slot);
    }
}

bool canPaySkip() {
    return DataManager::get_instance()->getVesk() >= SKIP_PRICE;
}

void buySkip(int slot) {
    payVesks(SKIP_PRICE, [slot] { Quest::doQuest(slot); });
}

} // namespace

QuestPopup::QuestPopup(Host host) : m_Host(std::move(host)) {
    const auto frame = add(sprite("5etc/popup_big.png"), art(size().centre()));
    frame->add(sprite("5etc/intt_quest.png"), {.at = {235, 238}, .anchor = anchor::Bottom});
    frame->add(sprite("5etc/text_daily.png"), corner({30, 236}));
    for (int slot = 1; slot <= QUEST_SLOT_COUNT; ++slot) {
        const std::string picture = slot == DAILY_QUEST_SLOT ? m_Host.dailyBox : PLAIN_BOX;
        // The box picture stays as long as the popup; `createQuestBox` only replaces what lies on
        // it and needs the box stored first.
        m_QuestBox[slot - 1] = frame->add(sprite(picture), corner(BOX_POSITIONS[slot - 1]));
        createQuestBox(slot);
    }
    frame->add(menu())->add(pushButton("5etc/b_x", m_Host.closePop), corner({426, 244}));
}

// Uses the same test as `createQuestBox`, so a hint based on it agrees with the buttons.
bool QuestPopup::isRewardWaiting() {
    for (int slot = 1; slot <= QUEST_SLOT_COUNT; ++slot)
        if (canClaim(slot))
            return true;
    return false;
}

bool QuestPopup::closeAlarm() {
    if (!m_Alarm)
        return false;
    // The member is emptied before the node is removed, so a further call finds nothing open and
    // returns false.
    std::exchange(m_Alarm, nullptr)->remove();
    setBoxButtonsEnabled(true);
    return true;
}

// Also serves as the refresh after a claim or skip, hence the clearing first. A claimable quest
// gets the OK button and an unfinished gold quest the skip button; a daily quest that is
// unfinished or already paid gets none.
void QuestPopup::createQuestBox(int slot) {
    Sprite& box = *m_QuestBox[slot - 1];
    box.removeChildren();
    box.add(textLabel(QUEST_FONT_SIZE, Quest::getQuestInfo(QUEST_INFO_TEXT, slot)),
            {.at = {10, 42}, .anchor = anchor::Left});
    box.add(numberLabel(Quest::getQuestInfo(QUEST_INFO_REWARD, slot)), corner({165, 4}));
    box.add(sprite(localised("5etc/text_questreward.png")), corner({63, 4}));

    Ref<Button> action;
    if (canClaim(slot))
        action = pushButton(localised("5etc/b_ok"), [this, slot] { doQuest(slot); });
    else if (slot != DAILY_QUEST_SLOT)
        action = pushButton(localised("5etc/b_skip"), [this, slot] { LoadAlarm(slot); });
    if (action)
        box.add(menu())->add(action, corner({328, 4}));
    // Stored even when null, so that `setBoxButtonsEnabled` no longer reaches the button just
    // removed.
    m_BoxButton[slot - 1] = action;

    if (isStamped(slot))
        box.add(sprite("5etc/questcleared.png"), corner({0, 0}, 1));
}

void QuestPopup::doQuest(int slot) {
    payReward(slot);
    m_Host.balancesChanged();
    createQuestBox(slot);
}

void QuestPopup::LoadAlarm(int slot) {
    SoundManager::PlaySound(SOUND_BUTTON);
    // Stacked confirmations would each be paid for on the strength of the same vesk.
    setBoxButtonsEnabled(false);

    const YesNoPopup::Question question{"5etc/text_agree.png", 84};
    const auto alarm = std::make_shared<YesNoPopup>(
        question, [this, slot] { doSkipQuest(slot); }, m_Host.closePop);
    // With no vesk left the question still opens, but can only be declined.
    alarm->yesButton().setEnabled(canPaySkip());
    alarm->add(numberLabel(veskText(SKIP_PRICE)), {.at = {180, 140}, .anchor = anchor::Bottom});
    m_Alarm = add(shaded(alarm));
}

void QuestPopup::doSkipQuest(int slot) {
    buySkip(slot);
    m_Host.balancesChanged();
    createQuestBox(slot);
    // `m_Alarm` is still set here, so a host that tries `closeAlarm` first closes the
    // confirmation, not the popup, and the box buttons work again.
    m_Host.closePop();
}

void QuestPopup::setBoxButtonsEnabled(bool enabled) {
    for (const auto& action : m_BoxButton)
        if (action)
            action->setEnabled(enabled);
}

} // namespace velmora
