/*
 * Holds the cooldowns, strengths and texts of the skills per level, fills in descriptions and
 * draws random skills. Rows stand in the order of the skill ids, since skillData finds a row by id
 * - 1 and does not look at the id field. A row with empty value lists holds zeros there, and its
 * text names no percentages. A level outside 1-5 makes the accessors throw std::out_of_range.
 */
#include "rules/SkillData.h"

#include "engine/platform/System.h"

#include <fmt/format.h>

#include <cmath>

namespace velmora {

// In a description, {share} is `value` in percent, {total} is 100 more than that, and {bonus} is `value2` in percent.
const std::array<SkillData, SKILL_COUNT> g_SkillData{{
    {.id = SKILL_HEAL,
     .cooldown = {10, 10, 9, 9, 8},
     .value = {0.3f, 0.35f, 0.4f, 0.45f, 0.5f},
     .value2 = {},
     .name = {"힐", "ヒール", "Heal"},
     .desc = {"전체체력 {share}% 회복", "最大体力{share}%回復", "Restore {share}% HP"}},
    {.id = SKILL_CHARGE,
     .cooldown = {9, 9, 8, 8, 7},
     .value = {0.5f, 0.6f, 0.7f, 0.8f, 1.0f},
     .value2 = {},
     .name = {"챠지", "チャージ", "Charge"},
     .desc = {"방어력을 무시하는 관통 공격\n공격력이 {total}%로 증가",
              "防御力を無視する貫通攻撃\n攻撃力が{total}%に上昇", "Pierce armor Attack\nIncrease ATK by {total}%"}},
    {.id = SKILL_SHIELD,
     .cooldown = {8, 7, 6, 5, 4},
     .value = {},
     .value2 = {},
     .name = {"절대방어", "絶対防御", "Ultimate\nShield"},
     .desc = {"카드를 내지 않고\n상대의 모든 공격을 방어", "カードを出さずに\n相手の攻撃をすべて防ぐ",
              "Blocks all opponent's attacks \nwithout placing cards"}},
    {.id = SKILL_ARMOR,
     .cooldown = {10, 9, 8, 7, 6},
     .value = {0.5f, 0.45f, 0.4f, 0.36f, 0.32f},
     .value2 = {},
     .name = {"아머모드", "アーマー\nモード", "Armor\nMode"},
     .desc = {"받는 피해를 {share}%로 줄이고,\n맞아도 물러서지 않고 공격",
              "受けるダメージを{share}%に抑え、\n被弾してもひるまず攻撃する",
              "Decreases damage taken by {share}%,\nDo attack if being attacked \nwithout damage motion"}},
    {.id = SKILL_DOUBLE,
     .cooldown = {6, 5, 4, 3, 2},
     .value = {},
     .value2 = {},
     .name = {"더블어택", "ダブル\nアタック", "Double\nAttack"},
     .desc = {"이기면 두 번 연속 공격", "勝つと2回続けて攻撃する", "Attack twice when winning"}},
    {.id = SKILL_RELOAD,
     .cooldown = {5, 4, 3, 2, 1},
     .value = {},
     .value2 = {},
     .name = {"재정비", "立直し", "Reload"},
     .desc = {"손에 든 카드를 새로 뽑음", "手札をランダムに引き直す", "Rebuilds deck randomly"}},
    {.id = SKILL_SURPRISE,
     .cooldown = {3, 3, 3, 3, 3},
     .value = {0.3f, 0.35f, 0.4f, 0.45f, 0.6f},
     .value2 = {},
     .name = {"기습공격", "奇襲攻撃", "Surprise\nAttack"},
     .desc = {"공격력의 {share}%만큼\n즉시 피해를 입힘", "攻撃力の{share}%のダメージを\n即座に与える",
              "Deals immediately\nwith {share}% of ATK"}},
    {.id = SKILL_COUNTER,
     .cooldown = {7, 6, 5, 4, 3},
     .value = {0.5f, 0.45f, 0.4f, 0.35f, 0.2f},
     .value2 = {0.5f, 0.55f, 0.6f, 0.65f, 0.8f},
     .name = {"카운터", "カウンター", "Counter"},
     .desc = {"받는 피해를 {share}%로 줄이고,\n상대 공격력의 {bonus}%를 더해 반격",
              "受けるダメージを{share}%に抑え、\n相手の攻撃力の{bonus}%を加えて反撃",
              "Decreases damage taken by {share}%,\nATK bonus\n(+ {bonus}% of an opponent's ATK)"}},
}};

std::string SkillData::localDesc(int level) const {
    // Values like 0.35 have no exact float form, so rounding keeps a percentage from coming out
    // one too low, as truncation could.
    const long share = std::lround(valueAt(level) * 100);
    const long bonus = std::lround(value2At(level) * 100);
    // The text is picked at run time, hence fmt::runtime, and arguments that it does not name are
    // ignored. Charge at level 1 has a share of 50 and shows the total of 150; Counter at level 5
    // shows 20 and 80.
    return fmt::format(fmt::runtime(translated(desc)), fmt::arg("share", share), fmt::arg("total", share + 100),
                       fmt::arg("bonus", bonus));
}

SkillId randomSkillExcept(SkillId first, SkillId second) {
    // Starting from an excluded skill makes the loop run at least once.
    SkillId skill = first;
    // Drawing again, rather than moving an excluded result to its neighbour, favours none of the
    // remaining skills. Two exclusions still leave six of the eight, so a draw can succeed.
    while (skill == first || skill == second)
        skill = static_cast<SkillId>(engine::randomInt(1, SKILL_COUNT));
    return skill;
}

} // namespace velmora
