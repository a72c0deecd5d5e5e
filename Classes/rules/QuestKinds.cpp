/*
 * Builds the table of quest kinds at compile time from groups with common terms, and puts a kind
 * into words. questKind looks a number up in that table; questText joins the task with the hero
 * and one-game phrases that the kind calls for. The number of a kind follows purely from the
 * position of its target in the groups.
 */
#include "rules/QuestKinds.h"

#include "rules/LocalizedText.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace velmora {

namespace {

// Derived from the last enumerator, so Combo3 has to stay last in QuestEvent; the target rows and
// task texts are sized by this.
constexpr int EVENT_COUNT = static_cast<int>(QuestEvent::Combo3) + 1;

/// Kinds that share their terms. They are numbered through the groups in order, skipping each target of 0.
struct QuestGroup {
    int reward;
    bool heroBound;
    bool oneGame;
    std::array<int, EVENT_COUNT> targets; ///< By QuestEvent.
};

// Saves hold the kind's number, so new kinds may only be added at the end.
constexpr std::array<QuestGroup, 9> GROUPS{{
    {300, false, false, {2, 1, 20, 20, 20, 20, 10, 10, 10, 2, 1}},        // 1-11
    {300, false, true, {0, 0, 5, 5, 5, 4, 2, 2, 2, 1, 0}},                // 12-19
    {800, false, false, {5, 2, 50, 50, 50, 50, 20, 20, 20, 5, 2}},        // 20-30
    {800, true, false, {2, 1, 20, 20, 20, 20, 10, 10, 10, 2, 1}},         // 31-41
    {800, false, true, {0, 0, 10, 10, 10, 7, 5, 5, 5, 2, 1}},             // 42-50
    {800, true, true, {0, 0, 5, 5, 5, 3, 2, 2, 2, 1, 0}},                 // 51-58
    {2000, false, false, {10, 5, 100, 100, 100, 100, 50, 50, 50, 10, 5}}, // 59-69
    {2000, true, false, {5, 2, 50, 50, 50, 50, 20, 20, 20, 5, 2}},        // 70-80
    {2000, true, true, {0, 0, 10, 10, 10, 7, 5, 5, 5, 2, 1}},             // 81-89
}};

// The first group fills indices 0-10, and the second has no targets for the two match events, so
// kind 12 (index 11) asks for 5 magic cards in one game. One target too many would make at()
// throw, which stops the compilation.
constexpr auto KINDS = [] {
    std::array<QuestKind, QUEST_KIND_COUNT> kinds{};
    std::size_t next = 0;
    for (const QuestGroup& group : GROUPS) {
        for (int event = 0; event < EVENT_COUNT; ++event) {
            if (const int target = group.targets.at(event); target > 0)
                kinds.at(next++) = {static_cast<QuestEvent>(event), target, group.reward, group.heroBound,
                                    group.oneGame};
        }
    }
    return kinds;
}();
// One target too few leaves the last entry zeroed, which this catches.
static_assert(KINDS.back().target > 0, "the groups must fill every kind");

/// The hero phrase, by `who`.
constexpr std::array<LocalizedText, HERO_COUNT + 1> g_Quest1Data{{
    {"아스탄으로 ", "アスタンで ", " with Ashtan"},
    {"레나로 ", "レナで ", " with Lena"},
    {"실베린으로 ", "シルベリンで ", " with Silberlin"},
    {"트리칸으로 ", "トゥリカンで ", " with Trikan"},
    {"랜돌프로 ", "ランドルフで ", " with Randolph"},
    {"이츠카로 ", "イツカで ", " with Itsuka"},
    {"도리한으로 ", "ドリハンで ", " with Dorihan"},
    {"라크숀으로 ", "ラクションで ", " with Rakshon"},
    {"에스타클로 ", "エスタクルで ", " with Estacle"},
    {"사힌으로 ", "シャヒンで ", " with Sahin"},
    {"", "", ""},
}};

/// The one-game phrase.
constexpr LocalizedText g_Quest2Data{"한게임에 ", "1ゲームに ", "\nin one game "};

/// The task, by QuestEvent. {n} is the target; English counts it in {games} or {times}.
constexpr std::array<LocalizedText, EVENT_COUNT> g_Quest3Data{{
    {"{n}회 승리해라", "{n}回勝利せよ。", "Win {games}"},
    {"{n}회 2:0으로 승리해라", "2:0で{n}回勝利せよ。", "Win {games} by 2:0"},
    {"가위공격을 {n}회 시도해라", "ちょき攻撃を{n}回使えよ。", "Place a Scissors card{times}"},
    {"주먹공격을 {n}회 시도해라", "ぐう攻撃を{n}回使えよ。", "Place a Rock card{times}"},
    {"보공격을 {n}회 시도해라", "ぱあ攻撃を{n}回使えよ。", "Place a Paper card{times}"},
    {"공격을 {n}회 성공해라", "攻撃を{n}回成功せよ。", "Deal damage{times}"},
    {"가위공격을 {n}회 성공해라", "ちょき攻撃を{n}回成功せよ。", "Deal Scissors damage{times}"},
    {"주먹공격을 {n}회 성공해라", "ぐう攻撃を{n}回成功せよ。", "Deal Rock damage{times}"},
    {"보공격을 {n}회 성공해라", "ぱあ攻撃を{n}回成功せよ。", "Deal Paper damage{times}"},
    {"2콤보를 {n}회 성공해라", "2コンボを{n}回成功せよ。", "Do a 2 combo{times}"},
    {"3콤보를 {n}회 성공해라", "3コンボを{n}回成功せよ。", "Do a 3 combo{times}"},
}};

/// The kinds whose English text begins with a small letter.
constexpr std::array LOWER_CASE_KINDS{3, 4, 5, 30};

std::string taskText(int kind, Lang lang) {
    const QuestKind& quest = questKind(kind);
    const bool once = quest.target == 1;
    const std::string games = fmt::format("{} {}", quest.target, once ? "game" : "games");
    // The space belongs to the phrase, so a target of 1 leaves no gap behind: kind 11 reads "Do a
    // 3 combo".
    const std::string times = once ? "" : fmt::format(" {} times", quest.target);
    const char* pattern = g_Quest3Data.at(static_cast<int>(quest.event)).at(lang);
    // The pattern is picked at run time, hence fmt::runtime. Arguments that a pattern does not
    // name are ignored, so Korean and Japanese can use {n} alone.
    std::string text = fmt::format(fmt::runtime(pattern), fmt::arg("n", quest.target), fmt::arg("games", games),
                                   fmt::arg("times", times));
    // English patterns begin with an ASCII letter, so the first char is a whole character; in the
    // other languages it may be one byte of a longer one.
    if (lang == LANG_ENGLISH && std::ranges::count(LOWER_CASE_KINDS, kind) > 0)
        text.front() = static_cast<char>(std::tolower(text.front()));
    return text;
}

} // namespace

// Cards run attack, magic, guard, but QuestEvent lists magic before attack, so the array reorders
// them where a plain offset would swap the two. Any other card throws std::out_of_range.
QuestEvent placedEvent(CardKind kind) {
    return std::array{QuestEvent::AttackPlaced, QuestEvent::MagicPlaced, QuestEvent::GuardPlaced}.at(kind - CARD_ATK);
}

QuestEvent landedEvent(CardKind kind) {
    return std::array{QuestEvent::AttackLanded, QuestEvent::MagicLanded, QuestEvent::GuardLanded}.at(kind - CARD_ATK);
}

// Kinds count from 1; 0 or 90 throws std::out_of_range.
const QuestKind& questKind(int kind) {
    return KINDS.at(kind - 1);
}

std::string questText(int kind, int who, Lang lang) {
    const QuestKind& quest = questKind(kind);
    const std::string task = taskText(kind, lang);
    // For a kind that is not bound to a hero, who is not even read.
    const std::string hero = quest.heroBound ? g_Quest1Data.at(who).at(lang) : "";
    const std::string oneGame = quest.oneGame ? g_Quest2Data.at(lang) : "";
    // English puts the task first: kind 31 with hero 1 reads "Win 2 games with Lena". Korean and
    // Japanese put both phrases ahead of the task.
    return lang == LANG_ENGLISH ? task + hero + oneGame : oneGame + hero + task;
}

} // namespace velmora
