#pragma once

#include "rules/Constants.h"
#include "rules/LocalizedText.h"

#include <array>
#include <string>

namespace velmora {

/// A skill at each of its levels. The accessors take the level as 1-5.
struct SkillData {
    template <typename T>
    using PerLevel = std::array<T, MAX_SKILL_LEVEL>;

    SkillId id;
    PerLevel<int> cooldown; ///< In placed cards.
    PerLevel<float> value;
    PerLevel<float> value2;
    LocalizedText name;
    LocalizedText desc; ///< `localDesc` fills in the percentages of a level.

    int cooldownAt(int level) const { return cooldown.at(level - 1); }
    float valueAt(int level) const { return value.at(level - 1); }
    float value2At(int level) const { return value2.at(level - 1); }
    const char* localName() const { return translated(name); }
    /// Plain text: a "%" in it is a percent sign.
    std::string localDesc(int level) const;
};

/// Indexed by skill id - 1.
extern const std::array<SkillData, SKILL_COUNT> g_SkillData;

/// The row of a skill, which must not be SKILL_NONE.
inline const SkillData& skillData(SkillId id) {
    return g_SkillData.at(id - 1);
}

/// Any skill but the two given, each equally likely.
SkillId randomSkillExcept(SkillId first, SkillId second = SKILL_NONE);

} // namespace velmora
