#pragma once

// The vocabulary of the game. Most of these numbers are saved or appear in file names, so they must not change.

namespace velmora {

/// Fighter types run 0-9. Hero n joins when chapter n is cleared; hero 0 is there from the start.
inline constexpr int HERO_COUNT = 10;
/// Chapters run 1-10.
inline constexpr int CHAPTER_COUNT = 10;
/// Skill ids run 1-8.
inline constexpr int SKILL_COUNT = 8;
inline constexpr int MAX_SKILL_LEVEL = 5;
/// A second skill cannot be upgraded.
inline constexpr int SECOND_SKILL_LEVEL = 1;
/// The cooldown that stands for a missing second skill.
inline constexpr int NO_SKILL_COOLDOWN = 99;
/// Battle backgrounds run 1-5.
inline constexpr int BATTLE_MAP_COUNT = 5;

/// Cards in a hand and cards in a set, unless a gimmick shortens one of them.
inline constexpr int FULL_HAND_SIZE = 4;
inline constexpr int FULL_SET_SIZE = 3;

/// Guard beats attack, attack beats magic, magic beats guard. CARD_SKL is the card of the Ultimate Shield.
enum CardKind : int { CARD_NONE, CARD_ATK, CARD_MAG, CARD_GAD, CARD_SKL };

/// How good a fighter is with a kind of card, shown as the card's glow.
enum CardGrade : int { GRADE_PLAIN, GRADE_MIDDLE, GRADE_HIGH };

enum SkillId : int {
    SKILL_NONE,
    SKILL_HEAL,
    SKILL_CHARGE,
    SKILL_SHIELD,
    SKILL_ARMOR,
    SKILL_DOUBLE,
    SKILL_RELOAD,
    SKILL_SURPRISE,
    SKILL_COUNTER,
};

enum BattleType : int { BATTLE_NONE, BATTLE_CAMPAIGN, BATTLE_SURVIVAL, BATTLE_CHARGE };

enum BattleResult : int { RESULT_NONE, RESULT_WIN, RESULT_LOSE };

/// How a campaign match ended: won, lost with one round won, or lost with none.
enum MatchGrade : int { PLAYERWIN_WON, PLAYERWIN_LOST_ONE, PLAYERWIN_LOST_NONE };

enum ChapterState : int { CHAPTER_NONE, CHAPTER_PLAYING, CHAPTER_CLEARED };

enum Gimmick : int {
    GIMMICK_NONE,
    GIMMICK_SPEED,     ///< Two cards per set.
    GIMMICK_ADVANCED,  ///< Three cards in hand.
    GIMMICK_ANTIMAGIC, ///< No skills.
    GIMMICK_METEOR,    ///< A meteor falls after each set.
};

/// What the tutorial is waiting for.
enum TutorialStep : int {
    TUTO_START,         ///< The first campaign battle; hands are fixed.
    TUTO_PLACE_CARD,    ///< The guard card it points at.
    TUTO_AWAIT_SKILL,   ///< The hero's skill to become ready.
    TUTO_USE_SKILL,     ///< The skill it points at.
    TUTO_VISIT_HEROES,  ///< The stage map, to point at the hero button.
    TUTO_BUY_SKILL,     ///< The free second skill.
    TUTO_LEVEL_UP,      ///< The first level-up.
    TUTO_AWAIT_ALLY,    ///< The first cleared chapter.
    TUTO_BROWSE_HEROES, ///< A look at the new hero.
    TUTO_DONE,
};

/// The column of every table of texts. English serves every language but the other two.
enum Lang : int { LANG_KOREAN, LANG_JAPANESE, LANG_ENGLISH };
inline constexpr int LANG_COUNT = 3;

} // namespace velmora
