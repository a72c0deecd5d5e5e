/*
 * Checks the wording of skills, labels, quests and dialogue, and whether the longer texts fit the
 * boxes they are drawn in. The wording tests set the harness's language or pass one in; the
 * fitting tests run once per language, measure each line with the font that DataManager names and
 * compare it with a Box.
 */
#include "engine/gfx/Font.h"
#include "rules/EventData.h"
#include "rules/LabelData.h"
#include "rules/QuestKinds.h"
#include "rules/SkillData.h"
#include "state/DataManager.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace velmora;

namespace {

class Texts : public testing::Test, public testing_support::Harness {};

/// The room that a screen gives a text. Labels do not wrap.
struct Box {
    float fontSize;
    float width;
    int lines;
};

class TextFit : public Texts, public testing::WithParamInterface<const char*> {
protected:
    // The language is set before the font is asked for, so that both the font and the texts are
    // looked up under it. ASSERT_TRUE stops the test before a missing font is used.
    void SetUp() override {
        language = GetParam();
        m_font = engine::Font::load(DataManager::getFont());
        ASSERT_TRUE(m_font);
    }

    // Splits at the newlines in the text, since nothing wraps, and measures each line by itself.
    // An empty text yields no line and fails the lower bound; a newline at the very end adds no
    // line.
    void expectFits(const std::string& text, const Box& box) const {
        std::istringstream stream(text);
        int lines = 0;
        for (std::string line; std::getline(stream, line); ++lines)
            EXPECT_LE(m_font->width(line, box.fontSize), box.width) << line;
        EXPECT_TRUE(lines >= 1 && lines <= box.lines) << text;
    }

private:
    engine::Ref<engine::Font> m_font;
};

} // namespace

// The strings are compared whole, including double and trailing spaces. The two Counter
// percentages add up to 100 in both texts: 35 and 65 at level 4, 45 and 55 at level 2.
TEST_F(Texts, SkillTextsCarryTheNumbersOfTheirLevel) {
    EXPECT_EQ(skillData(SKILL_CHARGE).localDesc(5), "Pierce armor Attack\nIncrease ATK by 200%");
    EXPECT_EQ(skillData(SKILL_COUNTER).localDesc(4),
              "Decreases damage taken by 35%,\nATK bonus\n(+ 65% of an opponent's ATK)");
    EXPECT_EQ(skillExplanation(SKILL_SURPRISE, 5, 43.2f), "Deals  26 Surprise Attack damage");
    EXPECT_EQ(skillExplanation(SKILL_COUNTER, 2, 0),
              "When draw, decreases damage taken\nby 45%, deals damage with \n55% of an opponent's ATK ");
    language = "ko";
    EXPECT_EQ(skillExplanation(SKILL_HEAL, 2, 0), "전체체력 35% 회복");
}

TEST_F(Texts, LabelsFollowTheDeviceAndFallBackOnEnglish) {
    language = "ja";
    EXPECT_STREQ(characterName(1), "レナ");
    language = "fr";
    EXPECT_STREQ(characterName(CHAPTER_COUNT), "BOSS");
    EXPECT_STREQ(gimmickName(GIMMICK_ANTIMAGIC), "Anti Magic Shell");
    EXPECT_EQ(unlockHint(1), "Unlock after clearing Archer chapter");
}

// The language is an argument here, so the device's setting plays no part. QUEST_WHO_ANY leaves
// the hero out even for kind 41, which otherwise names one.
TEST_F(Texts, QuestPhrasesFollowTheTaskInEnglishAndLeadItOtherwise) {
    EXPECT_EQ(questText(51, 0, LANG_ENGLISH), "Place a Scissors card 5 times with Ashtan\nin one game ");
    EXPECT_EQ(questText(51, 0, LANG_KOREAN), "한게임에 아스탄으로 가위공격을 5회 시도해라");
    EXPECT_EQ(questText(71, 9, LANG_JAPANESE), "シャヒンで 2:0で2回勝利せよ。");
    EXPECT_EQ(questText(41, QUEST_WHO_ANY, LANG_ENGLISH), "Do a 3 combo");
    EXPECT_EQ(questText(2, QUEST_WHO_ANY, LANG_ENGLISH), "Win 1 game by 2:0");
    EXPECT_EQ(questText(30, QUEST_WHO_ANY, LANG_ENGLISH), "do a 3 combo 2 times");
}

TEST_F(Texts, TheSpeakersOfEachChapterTakeTurns) {
    std::string speakers;
    for (const auto& dialogue : g_EventData) {
        for (const EventLine& line : dialogue)
            speakers += line.speaker == SPEAKER_LEFT ? 'L' : 'R';
        speakers += ' ';
    }
    // One group per dialogue, each closed by a space, so a missing or extra line shows up in its
    // own group.
    EXPECT_EQ(speakers, "RLR RLR LRL LRL RLR RLR LRL LRL LRL LRLRLRLRLR ");
}

TEST_P(TextFit, TheStoryFitsItsBubbles) {
    for (const auto& dialogue : g_EventData) {
        for (const EventLine& line : dialogue)
            expectFits(translated(line.text), {18, 345, 3});
    }
}

TEST_P(TextFit, SkillsFitTheBattlesBoxAndTheHeroCard) {
    for (const SkillData& skill : g_SkillData) {
        for (int level = 1; level <= MAX_SKILL_LEVEL; ++level) {
            expectFits(skill.localDesc(level), {16, 255, 3});
            // The damage is printed into the text and takes up width, hence a large value.
            expectFits(skillExplanation(skill.id, level, 999), {14, 245, 3});
        }
    }
}

TEST_P(TextFit, QuestsFitTheirBox) {
    for (int kind = 1; kind <= QUEST_KIND_COUNT; ++kind) {
        // The upper bound is included, so the wording without a hero is measured along with each
        // hero's.
        for (int who = 0; who <= QUEST_WHO_ANY; ++who)
            expectFits(questText(kind, who, DataManager::getLang()), {15, 408, 2});
    }
}

// Three fitting tests times three languages make nine runs.
INSTANTIATE_TEST_SUITE_P(Languages, TextFit, testing::Values("ko", "ja", "en"));
