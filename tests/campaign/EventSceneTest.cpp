/*
 * Plays the dialogue before a battle: each chapter's lines are tapped through and compared with
 * g_EventData, then the battle must start. The helpers pick out visible bubbles by their size,
 * build the expected text from speaker and language, and check that it fits its bubble.
 * openChapter() must run first, since the expected speaker depends on m_SelectChapter.
 */
#include "rules/EventData.h"
#include "rules/LabelData.h"
#include "tests/campaign/CampaignFixture.h"

namespace velmora {
namespace {

constexpr Vec2 ANYWHERE{640, 100};

class Story : public CampaignFixture {
protected:
    void openChapter(int chapter) {
        m_SelectChapter = chapter;
        EventIndex = 1;
        EnemyLevel = 1;
        open(ScreenId::Event);
    }

    /// The text of every bubble that has any size.
    std::vector<std::string> spoken() {
        std::vector<std::string> texts;
        for (const auto& label : labels())
            if (label->screenBounds().size.width > 0)
                texts.push_back(label->text());
        return texts;
    }

    static std::string said(const EventLine& line) {
        // The left speaker is character 0, and the other one has the number of the selected
        // chapter.
        const int character = line.speaker == SPEAKER_LEFT ? 0 : m_SelectChapter;
        return fmt::format("[{}]\n{}", characterName(character), translated(line.text));
    }

    void expectInItsBubble(const EventLine& line) {
        // A missing line ends the helper here, before the results of findText() and find() are
        // dereferenced.
        ASSERT_THAT(spoken(), ElementsAre(said(line)));
        const engine::Rect text = findText(said(line))->screenBounds();
        const engine::Rect bubble = find(fmt::format("4ingame/bubble{}.png", int{line.speaker}))->screenBounds();
        EXPECT_TRUE(bubble.contains(text.origin) && bubble.contains({text.right(), text.top()})) << said(line);
    }
};

TEST_F(Story, EachTapShowsOneLineAndTheLastStartsTheBattle) {
    for (const char* code : {"ko", "ja", "en"}) {
        language = code;
        for (int chapter = 1; chapter <= CHAPTER_COUNT; ++chapter) {
            openChapter(chapter);
            // The back key shows no line and does not leave the scene: the taps below still begin
            // with the first line.
            back();
            EXPECT_THAT(spoken(), IsEmpty());
            for (const EventLine& line : g_EventData[chapter - 1]) {
                tap(ANYWHERE);
                run(0.2F);
                expectInItsBubble(line);
            }
            tap(ANYWHERE);
            EXPECT_EQ(screen(), ScreenId::Battle);
        }
    }
}

TEST_F(Story, TheLastBossWearsTheFirstHerosFace) {
    openChapter(10);
    const auto portraits = findAll("character/char0_idle_0.png");
    ASSERT_EQ(portraits.size(), 2U);
    EXPECT_TRUE(portraits[0]->mirrored);
    EXPECT_FALSE(portraits[1]->mirrored);
}

TEST(StoryScreen, TheBackdropFillsWhatTheArenaLeavesOfATallScreen) {
    CampaignGame game({.window = {1280, 960}});
    m_SelectChapter = 1;
    game.open(ScreenId::Event);
    const auto backdrop = game.find("1main/mainbg.png");
    ASSERT_TRUE(backdrop);
    EXPECT_EQ(backdrop->screenBounds().size, (engine::Size{1280, 960}));
    EXPECT_EQ(game.runner().scene()->children().front(), backdrop);
}

TEST_F(Story, HastyTapsNeitherSkipALineNorLeaveTwoBubbles) {
    openChapter(3);
    using Kind = engine::Input::Kind;
    // Both taps arrive before a single step, and only the first may count: after three steps the
    // chapter's first line is showing, not its second.
    for (const Kind kind : {Kind::Press, Kind::Release, Kind::Press, Kind::Release})
        runner().send({kind, ANYWHERE});
    step(3);
    EXPECT_THAT(spoken(), ElementsAre(said(g_EventData[2][0])));

    tap(ANYWHERE);
    run(0.5F);
    EXPECT_THAT(spoken(), ElementsAre(said(g_EventData[2][1])));
}

} // namespace
} // namespace velmora
