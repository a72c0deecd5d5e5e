/*
 * Turns levels, stats, stages and results into damage, growth, rewards and prices, using nothing
 * but the arguments. Rewards and prices stay in integers, while stats and damage are handed back
 * as float.
 */
#include "rules/GameData.h"

namespace velmora {

namespace {

/// What a stat gains per level: a share of its base, and a flat amount.
struct Growth {
    double share;
    double flat;
};

constexpr Growth growthOf(StatKind kind) {
    switch (kind) {
    case STAT_HP:
        return {0.08, 2};
    case STAT_DEFENCE:
        return {0.03, 0.5};
    default:
        return {0.03, 1};
    }
}

} // namespace

// Only a negative difference is raised: 10 against 12 costs 1, but 10 against 10 costs 0.
float GameData::Damage(float attack, float defence) {
    const float damage = attack - defence;
    return damage < 0 ? 1.0f : damage;
}

float GameData::HP(float hpBase) {
    return hpBase * 4.5f;
}

float GameData::STAT(StatKind kind, int level, int base) {
    const auto start = static_cast<float>(base);
    const auto levels = static_cast<float>(level);
    // The product is rounded to float before the share is applied in double. HP with base 100 at
    // level 5 gains 500 * 0.08 + 5 * 2 = 50 and ends at 150.
    const float product = start * levels;
    const Growth growth = growthOf(kind);
    const double gain = double{product} * growth.share + double{levels} * growth.flat;
    return static_cast<float>(double{start} + gain);
}

float GameData::ComboDMG(float damage, int combo) {
    return static_cast<float>(combo) * damage * 0.5f;
}

int GameData::StageResult(int stage, MatchGrade grade) {
    const int reward = 40 * stage + 120;
    // Integer division drops the remainder: stage 5 is worth 320, which becomes 106, 32 or the
    // full 320.
    switch (grade) {
    case PLAYERWIN_LOST_ONE:
        return reward / 3;
    case PLAYERWIN_LOST_NONE:
        return reward / 10;
    default:
        return reward;
    }
}

int GameData::SurResult(int stages) {
    return 200 * stages;
}

int GameData::LvupPrice(int level) {
    return 100 * level + 200;
}

int GameData::SkupPrice(int level) {
    return 3 * (level + 1) * (level + 1);
}

} // namespace velmora
