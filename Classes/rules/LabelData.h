#pragma once

#include "rules/Constants.h"
#include "rules/LocalizedText.h"

#include <array>
#include <string>

namespace velmora {

enum LabelRow : int {
    LABEL_UNLOCK_HINT,
    LABEL_FIRST_GIMMICK,
    LABEL_FIRST_HERO = LABEL_FIRST_GIMMICK + 4,
    LABEL_BOSS = LABEL_FIRST_HERO + HERO_COUNT,
    LABEL_SURPRISE,
    LABEL_COUNTER,
    LABEL_COUNT,
};

/// Short texts, some of them printf formats. The functions below fill them in, in the device's language.
extern const std::array<LocalizedText, LABEL_COUNT> g_LabelData;

/// An amount behind its sign. The bitmap font draws "#" as a coin and "@" as a vesk.
std::string goldText(int gold);
std::string veskText(int vesks);

/// How a locked hero is won.
std::string unlockHint(int hero);
/// The name of any gimmick but GIMMICK_NONE.
const char* gimmickName(Gimmick gimmick);
/// The name of hero 0-9, who is also the opponent of that chapter; 10 names the last boss.
const char* characterName(int character);
/// A skill as the hero screen explains it. Surprise Attack states its damage, from the hero's `averageStat`.
std::string skillExplanation(SkillId skill, int level, float averageStat);

} // namespace velmora
