/*
 * Gives typed access to the game's saved values through a key-value store. A setter writes
 * straight to a fixed key, while many getters also repair what they read: counts and balances are
 * clamped, and values that begin at 1 store that 1 on their first read, so some const getters
 * write to the save. The object holds no state of its own, so static and ordinary members see the
 * same data. Values that belong together are written in one transaction, and the two cooldowns are
 * saved as end times that each read checks against the clock.
 */
#include "state/DataManager.h"

#include "engine/platform/System.h"
#include "engine/store/Store.h"
#include "rules/LocalizedText.h"
#include "state/SavedValue.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace velmora {

using engine::store;

namespace {

// These names are the layout of the save. Renaming one leaves the old value behind, and its getter
// then finds nothing stored.
constexpr const char* KEY_GOLD = "Gold";
constexpr const char* KEY_VESK = "Vesk";
constexpr const char* KEY_LEVEL = "GLV";
constexpr const char* KEY_PLAYER_TYPE = "PlayerType";
constexpr const char* KEY_UNLOCK_STAGE = "UnlockStage";
constexpr const char* KEY_SELECT_STAGE = "SelectStage";
constexpr const char* KEY_ENDING_COUNT = "EndingCount";
constexpr const char* KEY_OPENING = "Opening";
constexpr const char* KEY_TUTO = "Tuto";
constexpr const char* KEY_BATTLE_TYPE = "BattleType";
constexpr const char* KEY_STAGE_RESULT = "StageResult";
constexpr const char* KEY_SUR_RESULT = "SurResult";
constexpr const char* KEY_CHARGE_RESULT = "ChargeResult";
constexpr const char* KEY_SUR_STAGE = "SurStage";
constexpr const char* KEY_SUR_LV = "SurLv";
constexpr const char* KEY_CHARGE_MAX = "ChargeMAX";
constexpr const char* KEY_CHARGE_TIME = "ChargeTime";
constexpr const char* KEY_SHARE_TIME = "ShareTime";
constexpr const char* KEY_SOUND = "Sound";
constexpr const char* KEY_BGM = "BGM";

// The slot comes before the hero, so the second skill of hero 3 is kept under SKILL2_3. The
// numbers of SkillSlot are therefore part of the save.
std::string skillKey(int hero, SkillSlot slot) {
    return fmt::format("SKILL{}_{}", static_cast<int>(slot), hero);
}

std::string chapterKey(int chapter) {
    return fmt::format("Chapter{}", chapter);
}

const char* dailyKey(DailyValue which) {
    return which == DAILY_DATE ? "DailyCheck" : "DailyCheckReward";
}

// Cooldowns are counted in seconds, like engine::now(): 18,000 for the charge and 7,200 for the
// share badge.
constexpr std::int64_t HOUR = 3600;
constexpr std::int64_t CHARGE_COOLDOWN = 5 * HOUR;
constexpr std::int64_t SHARE_COOLDOWN = 2 * HOUR;

/// The gold pack and the vesk pack of one number.
struct StorePack {
    int goldPerLevel = 0;
    // Paid in vesks, whereas veskPrice is text to be shown and takes no part in any sum here.
    int goldPrice = 0;
    int vesks = 0;
    const char* veskPrice = "";
};

/// A gold pack pays for this many levels beyond the account's.
constexpr int GOLD_PACK_EXTRA_LEVELS = 10;

StorePack storePack(int pack) {
    constexpr std::array<StorePack, STORE_PACK_COUNT> packs{{
        {50, 5, 10, "$0.99"},
        {110, 10, 30, "$1.99"},
        {600, 50, 100, "$4.99"},
        {1400, 100, 300, "$9.99"},
    }};
    // Packs count from 1 and the array from 0, so pack 1 is packs.at(0). The range is tested first
    // because at() throws on a bad index; any other number gets the default pack of zeros and an
    // empty price.
    return pack >= 1 && pack <= STORE_PACK_COUNT ? packs.at(pack - 1) : StorePack{};
}

// The stored number is cast as it is, so a key that reads as 0 yields the first enumerator of
// enums such as AudioSwitch and CutScene. Reordering such an enum changes the meaning of existing
// saves.
template <typename Enum>
Enum readAs(const std::string& key) {
    return static_cast<Enum>(store().getInt(key));
}

/// For a value that begins at 1: the first read, which finds 0, stores the 1.
int startAtOne(const std::string& key, int stored) {
    // The caller passes the value after its own correction, so a saved count of -5, which
    // readCount turns into 0, is also replaced by 1 in the store.
    if (stored != 0)
        return stored;
    store().setInt(key, 1);
    return 1;
}

/// Far beyond what play reaches, and low enough that no price, stat or reward that grows from it overflows.
constexpr int HIGHEST_COUNT = 100'000;

// Corrects only the answer, not the save: 2,000,000 reads as 100,000 while the store keeps its
// number.
int readCount(const std::string& key) {
    return std::clamp(store().getInt(key), 0, HIGHEST_COUNT);
}

// A balance has no upper limit below that of int, which is why additions to it go through
// saturate.
int readBalance(const std::string& key) {
    return std::max(store().getInt(key), 0);
}

// Helps only if the sum was made in 64 bits; an int sum would have overflowed before it got here.
int saturate(std::int64_t value) {
    using Limits = std::numeric_limits<int>;
    return static_cast<int>(std::clamp<std::int64_t>(value, Limits::min(), Limits::max()));
}

/// The end of a cooldown that starts now. It stops at the last second of time rather than wrap round.
std::int64_t cooldownEnd(std::int64_t now, std::int64_t length) {
    // The room left is compared before adding, since overflow of a signed sum is undefined. The
    // length must not be negative, or the subtraction itself would overflow.
    return now <= std::numeric_limits<std::int64_t>::max() - length ? now + length
                                                                    : std::numeric_limits<std::int64_t>::max();
}

} // namespace

DataManager* DataManager::get_instance() {
    static DataManager instance;
    return &instance;
}

Lang DataManager::getLang() {
    return deviceLang();
}

std::string DataManager::getFont(Lang lang) {
    return lang == LANG_JAPANESE ? "fonts/Spoqa Han Sans JP Bold_subset.ttf" : "fonts/08SeoulNamsanEB.ttf";
}

// At level 1, pack 1 holds (1 + 10) * 50 = 550 gold. The cap on the level keeps the product within
// int: 100,010 * 1,400 is about 140 million.
int DataManager::InAppGold(int pack) {
    return (readCount(KEY_LEVEL) + GOLD_PACK_EXTRA_LEVELS) * storePack(pack).goldPerLevel;
}

int DataManager::InAppGoldPrice(int pack) {
    return storePack(pack).goldPrice;
}

int DataManager::InAppVesk(int pack) {
    return storePack(pack).vesks;
}

std::string DataManager::InAppVeskPrice(int pack) {
    return storePack(pack).veskPrice;
}

void DataManager::setSound(AudioSwitch value) {
    store().setInt(KEY_SOUND, value);
}

AudioSwitch DataManager::getSound() {
    return readAs<AudioSwitch>(KEY_SOUND);
}

void DataManager::setBGM(AudioSwitch value) {
    store().setInt(KEY_BGM, value);
}

AudioSwitch DataManager::getBGM() {
    return readAs<AudioSwitch>(KEY_BGM);
}

void DataManager::DataReset() {
    // Groups all the writes below, including those of resetSur, whose own transaction opens inside
    // this one.
    const engine::Store::Transaction together(store());
    setGold(0);
    setVesk(0);
    setStageResult(RESULT_NONE);
    setUnlockStage(1);
    setSelectStage(0);
    resetSur();
    setSurResult(RESULT_NONE);
}

void DataManager::setGold(int gold) {
    store().setInt(KEY_GOLD, gold);
}

int DataManager::getGold() const {
    return readBalance(KEY_GOLD);
}

void DataManager::addGold(int amount) {
    // Widening the balance first makes the sum 64-bit: 2,147,483,000 + 1,000 is then stored as
    // 2,147,483,647 instead of wrapping to a negative number, which would read back as 0.
    setGold(saturate(std::int64_t{getGold()} + amount));
}

void DataManager::setVesk(int vesks) {
    store().setInt(KEY_VESK, vesks);
}

int DataManager::getVesk() const {
    return readBalance(KEY_VESK);
}

void DataManager::addVesk(int amount) {
    setVesk(saturate(std::int64_t{getVesk()} + amount));
}

void DataManager::setPlayerLV(int level) {
    store().setInt(KEY_LEVEL, level);
}

int DataManager::getPlayerLV() const {
    // The first read of a fresh save stores the 1, so this getter can write.
    return startAtOne(KEY_LEVEL, readCount(KEY_LEVEL));
}

void DataManager::setPlayer(int hero) {
    store().setInt(KEY_PLAYER_TYPE, hero);
}

int DataManager::getPlayerType() const {
    return readSavedIndex(KEY_PLAYER_TYPE, HERO_COUNT - 1);
}

void DataManager::setSkill(int hero, SkillSlot slot, int value) {
    store().setInt(skillKey(hero, slot), value);
}

int DataManager::getSkill(int hero, SkillSlot slot) const {
    const std::string key = skillKey(hero, slot);
    // A level that reads as 0 is stored as 1 here; the second skill below keeps its 0, which means
    // that the hero has none.
    if (slot == SLOT_OWN_LEVEL)
        return startAtOne(key, readSavedIndex(key, MAX_SKILL_LEVEL));
    return readSavedIndex(key, SKILL_COUNT);
}

SkillId DataManager::getSecondSkill(int hero) const {
    return static_cast<SkillId>(getSkill(hero, SLOT_SECOND_SKILL));
}

void DataManager::setChapter(int chapter, ChapterState state) {
    store().setInt(chapterKey(chapter), state);
}

ChapterState DataManager::getChapter(int chapter) const {
    const std::string key = chapterKey(chapter);
    // Written at every read of chapter 0, so whatever the save held there is overwritten before it
    // is read.
    if (chapter == 0)
        store().setInt(key, CHAPTER_CLEARED);
    return readAs<ChapterState>(key);
}

void DataManager::setUnlockStage(int count) {
    store().setInt(KEY_UNLOCK_STAGE, count);
}

int DataManager::getUnlockStage() const {
    return store().getInt(KEY_UNLOCK_STAGE);
}

void DataManager::setSelectStage(int stage) {
    store().setInt(KEY_SELECT_STAGE, stage);
}

void DataManager::setEndingCount(int count) {
    store().setInt(KEY_ENDING_COUNT, count);
}

int DataManager::getEndingCount() const {
    return readCount(KEY_ENDING_COUNT);
}

void DataManager::setOpening(CutScene scene) {
    store().setInt(KEY_OPENING, scene);
}

CutScene DataManager::getOpening() const {
    return readAs<CutScene>(KEY_OPENING);
}

void DataManager::setTuto(TutorialStep step) {
    store().setInt(KEY_TUTO, step);
}

TutorialStep DataManager::getTuto() const {
    return readAs<TutorialStep>(KEY_TUTO);
}

void DataManager::setBattleType(BattleType type) {
    store().setInt(KEY_BATTLE_TYPE, type);
}

BattleType DataManager::getBattleType() const {
    return readAs<BattleType>(KEY_BATTLE_TYPE);
}

void DataManager::setStageResult(BattleResult result) {
    store().setInt(KEY_STAGE_RESULT, result);
}

BattleResult DataManager::getStageResult() const {
    return readAs<BattleResult>(KEY_STAGE_RESULT);
}

void DataManager::setSurResult(BattleResult result) {
    store().setInt(KEY_SUR_RESULT, result);
}

BattleResult DataManager::getSurResult() const {
    return readAs<BattleResult>(KEY_SUR_RESULT);
}

void DataManager::setChargeResult(BattleResult result) {
    store().setInt(KEY_CHARGE_RESULT, result);
}

BattleResult DataManager::getChargeResult() const {
    return readAs<BattleResult>(KEY_CHARGE_RESULT);
}

void DataManager::setSur(int stage, int level) {
    // Keeps a stage from being saved without the opponent's level that goes with it.
    const engine::Store::Transaction together(store());
    store().setInt(KEY_SUR_STAGE, stage);
    store().setInt(KEY_SUR_LV, level);
}

void DataManager::resetSur() {
    setSur(1, 2);
}

int DataManager::getSurStage() const {
    return readCount(KEY_SUR_STAGE);
}

int DataManager::getSurLv() const {
    return readCount(KEY_SUR_LV);
}

void DataManager::setChargeMAX(int wins) {
    store().setInt(KEY_CHARGE_MAX, wins);
}

int DataManager::getChargeMAX() const {
    return startAtOne(KEY_CHARGE_MAX, readCount(KEY_CHARGE_MAX));
}

void DataManager::setChargeTime() {
    // Stored as decimal text because the time is a 64-bit number and setInt takes an int.
    store().setString(KEY_CHARGE_TIME, std::to_string(cooldownEnd(engine::now(), CHARGE_COOLDOWN)));
}

// A cooldown ends no later than one started now. Only a damaged save or a clock set back puts its end further off,
// which would lock what it guards for good.

std::int64_t DataManager::getChargeTime() const {
    // Read once, so that the end returned and the limit it is held to come from the same moment.
    const std::int64_t now = engine::now();
    // Text that does not begin with a number parses as 0, which is handled as a cooldown that
    // never started.
    const std::int64_t end = std::strtoll(store().getString(KEY_CHARGE_TIME).c_str(), nullptr, 10);
    if (end == 0)
        return now;
    const std::int64_t latest = cooldownEnd(now, CHARGE_COOLDOWN);
    if (end <= latest)
        return end;
    // With now at 1,000,000 the latest end is 1,018,000: a saved 1,010,000 is returned unchanged,
    // but 1,050,000 is replaced. Saving the new end matters, because a limit worked out afresh at
    // each read would move along with the clock and the cooldown would not run down.
    store().setString(KEY_CHARGE_TIME, std::to_string(latest));
    return latest;
}

// Saves hold this time as an int, which ends in 2038. It stops there rather than wrap round.
void DataManager::setShareTime() {
    store().setInt(KEY_SHARE_TIME, saturate(cooldownEnd(engine::now(), SHARE_COOLDOWN)));
}

int DataManager::getShareTime() const {
    const std::int64_t now = engine::now();
    const int end = store().getInt(KEY_SHARE_TIME);
    if (end == 0)
        return saturate(now);
    // The limit is saturated in the same way as the saved end, so an end that stopped at the
    // highest int still passes the comparison.
    const int latest = saturate(cooldownEnd(now, SHARE_COOLDOWN));
    if (end <= latest)
        return end;
    store().setInt(KEY_SHARE_TIME, latest);
    return latest;
}

void DataManager::setDailyCheck(int value, DailyValue which) {
    store().setInt(dailyKey(which), value);
}

int DataManager::getDailyCheck(DailyValue which) const {
    return store().getInt(dailyKey(which));
}

} // namespace velmora
