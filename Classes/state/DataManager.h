#pragma once

#include "rules/Constants.h"

#include <cstdint>
#include <string>

namespace velmora {

/// Packs of gold and of vesks are numbered 1-4.
inline constexpr int STORE_PACK_COUNT = 4;

/// The two values saved for each hero: the level of the own skill, and the id of the second skill.
enum SkillSlot : int { SLOT_OWN_LEVEL = 1, SLOT_SECOND_SKILL };

/// The two values of the daily check: the last day counted (streak * 10000 + month * 100 + day), and a DailyReward.
enum DailyValue : int { DAILY_DATE = 1, DAILY_REWARD };
enum DailyReward : int { DAILY_REWARD_OPEN = 1, DAILY_REWARD_TAKEN };

enum CutScene : int { CUTSCENE_OPENING, CUTSCENE_ENDING };

/// The values of the sound and music options. A fresh save has both on.
enum AudioSwitch : int { AUDIO_ON, AUDIO_OFF };

/// The game's door to its saved values. It caches nothing: a getter reads the store, and a setter has written to it
/// when it returns. A value never stored reads as 0 unless its getter says otherwise, and so does a hero or skill that
/// a damaged save holds out of range. Balances, levels and counts are held within their bounds.
class DataManager {
public:
    static DataManager* get_instance();

    /// Follows the device; it is not saved.
    static Lang getLang();
    /// The path of the text font for that language.
    static std::string getFont(Lang lang = getLang());

    /// The packs of the store. An unknown pack holds and costs nothing.
    static int InAppGold(int pack);
    static int InAppGoldPrice(int pack);
    static int InAppVesk(int pack);
    static std::string InAppVeskPrice(int pack);

    static void setSound(AudioSwitch value);
    static AudioSwitch getSound();
    static void setBGM(AudioSwitch value);
    static AudioSwitch getBGM();

    /// The starting values of a new game.
    void DataReset();

    void setGold(int gold);
    int getGold() const;
    /// A negative amount pays; the caller checks the balance first.
    void addGold(int amount);
    void setVesk(int vesks);
    int getVesk() const;
    void addVesk(int amount);

    /// The level that all heroes share; 1 at first.
    void setPlayerLV(int level);
    int getPlayerLV() const;
    /// The hero chosen for the next battle.
    void setPlayer(int hero);
    int getPlayerType() const;
    /// The own skill's level is 1 at first, the second skill SKILL_NONE.
    void setSkill(int hero, SkillSlot slot, int value);
    int getSkill(int hero, SkillSlot slot) const;
    SkillId getSecondSkill(int hero) const;

    /// Chapter 0 always reads as cleared, which is what unlocks hero 0.
    void setChapter(int chapter, ChapterState state);
    ChapterState getChapter(int chapter) const;
    /// How many stages of the chapter in progress are open.
    void setUnlockStage(int count);
    int getUnlockStage() const;
    void setSelectStage(int stage);
    void setEndingCount(int count);
    int getEndingCount() const;
    /// The cut-scene to play next.
    void setOpening(CutScene scene);
    CutScene getOpening() const;
    void setTuto(TutorialStep step);
    TutorialStep getTuto() const;

    void setBattleType(BattleType type);
    BattleType getBattleType() const;
    void setStageResult(BattleResult result);
    BattleResult getStageResult() const;
    void setSurResult(BattleResult result);
    BattleResult getSurResult() const;
    void setChargeResult(BattleResult result);
    BattleResult getChargeResult() const;

    /// The survival run: its stage and the opponent's level.
    void setSur(int stage, int level);
    /// Back to stage 1, against level 2.
    void resetSur();
    int getSurStage() const;
    int getSurLv() const;
    /// The wins that a charge run must reach; 1 at first.
    void setChargeMAX(int wins);
    int getChargeMAX() const;

    /// Starts the five-hour cooldown of charge mode.
    void setChargeTime();
    /// When it ends, in seconds since the epoch; now, if it never started. A saved end further ahead than a cooldown
    /// started now is held to that one and saved so.
    std::int64_t getChargeTime() const;
    /// Starts the two-hour cooldown of the share badge.
    void setShareTime();
    /// Read as the charge's is.
    int getShareTime() const;

    void setDailyCheck(int value, DailyValue which);
    int getDailyCheck(DailyValue which) const;

private:
    DataManager() = default;
};

} // namespace velmora
