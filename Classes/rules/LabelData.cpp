/*
 * Picks rows of one translated table by enum arithmetic and fills in those that are printf
 * formats. The table must keep the order of LabelRow, and the three translations of a format must
 * take the same arguments in the same order.
 */
#include "rules/LabelData.h"

#include "rules/CharacterData.h"
#include "rules/SkillData.h"

#include <fmt/printf.h>

namespace velmora {

const std::array<LocalizedText, LABEL_COUNT> g_LabelData{{
    {"%s 챕터 클리어시 언락", "%s チャプタークリアした時、解禁", "Unlock after clearing %s chapter"},
    {"Speed Battle", "Speed Battle", "Speed Battle"},
    {"Advanced Fight", "Advanced Fight", "Advanced Fight"},
    {"Anti Magic Shell", "Anti Magic Shell", "Anti Magic Shell"},
    {"Meteo Shawer", "Meteo Shawer", "Meteo Shawer"},
    {"아스탄", "アスタン", "Ashtan"},
    {"레나", "レナ", "Lena"},
    {"실베린", "シルベリン", "Silberlin"},
    {"트리칸", "トゥリカン", "Trikan"},
    {"랜돌프", "ランドルフ", "Randolph"},
    {"이츠카", "イツカ", "Itsuka"},
    {"도리한", "ドリハン", "Dorihan"},
    {"라크숀", "ラクション", "Rakshon"},
    {"에스타클", "エスタクル", "Estacle"},
    {"사힌", "シャヒン", "Sahin"},
    {"보스", "BOSS", "BOSS"},
    {"%3.f 데미지의 기습공격 시전", "%3.f ダメージの奇襲攻撃", "Deals %3.f Surprise Attack damage"},
    {"비길시 피해를 %2.f%%로 줄이며\n상대방의 힘(%2.f%%)를 추가한 데미지를 입힘",
     "\t引き分ける時受けるダメージ%2.f%%、\n相手攻撃力の(%2.f%%)を\n追加したダメージに攻撃",
     "When draw, decreases damage taken\nby %2.f%%, deals damage with \n%2.f%% of an opponent's ATK "},
}};

namespace {

const char* label(int row) {
    return translated(g_LabelData.at(row));
}

} // namespace

std::string goldText(int gold) {
    return fmt::format("#{}", gold);
}

std::string veskText(int vesks) {
    return fmt::format("@{}", vesks);
}

std::string unlockHint(int hero) {
    return fmt::sprintf(label(LABEL_UNLOCK_HINT), g_CharacterData.at(hero).name);
}

// GIMMICK_SPEED lands on the first gimmick row and the gimmicks after it on the next ones, so enum
// and rows must stay in step.
const char* gimmickName(Gimmick gimmick) {
    return label(LABEL_FIRST_GIMMICK + (gimmick - GIMMICK_SPEED));
}

// Hero 9 reads the last hero row, and 10 runs on into LABEL_BOSS, which directly follows.
const char* characterName(int character) {
    return label(LABEL_FIRST_HERO + character);
}

std::string skillExplanation(SkillId skill, int level, float averageStat) {
    const SkillData& data = skillData(skill);
    switch (skill) {
    case SKILL_SURPRISE:
        // An average stat of 100 at level 1 shows as 30; the format rounds to whole numbers.
        return fmt::sprintf(label(LABEL_SURPRISE), averageStat * data.valueAt(level));
    case SKILL_COUNTER:
        // The values are shares, so they are scaled to percent: level 2 shows 45 and 55.
        return fmt::sprintf(label(LABEL_COUNTER), data.valueAt(level) * 100, data.value2At(level) * 100);
    default:
        return data.localDesc(level);
    }
}

} // namespace velmora
