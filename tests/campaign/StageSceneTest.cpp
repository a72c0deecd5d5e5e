/*
 * Plays the stage map in a simulated game through taps, drags and the back key, then compares the
 * screen and shared globals such as EventIndex and EnemyType with what the saved progress calls
 * for. The fixture is itself a CampaignGame, so TEST_F cases act on it directly, while the plain
 * tests build a game of their own. Progress is set before the map opens, since opening it picks
 * the stage and fills the globals.
 */
#include "rules/LabelData.h"
#include "rules/StageData.h"
#include "tests/campaign/CampaignFixture.h"

namespace velmora {
namespace {

using engine::Rect;

constexpr const char* PLAY = "3stgselect/b_play.png";
constexpr const char* HERO_BUTTON = "3stgselect/b_charac.png";
constexpr const char* OPEN_STAGE = "3stgselect/b_st.png";
constexpr const char* GIMMICK_BOX = "3stgselect/chapgimmick_box.png";

/// The middles of the first two stage buttons at 16:9, before any scrolling.
constexpr Vec2 FIRST_STAGE{122, 312};
constexpr Vec2 SECOND_STAGE{326, 408};

using StageMap = CampaignFixture;

bool showsPointer(CampaignGame& game) {
    return game.shows("5etc/touch1.png");
}

// Battle stages run on by 62 for each ending: one ending puts stage 1 at 62 + 1 = 63, and two
// endings with nine chapters cleared put stage 10 at 124 + 62 = 186. Levels do not keep step, as
// stage 63 has level 62 and stage 65 has 66, so each row gives both.
TEST(StageChoice, NumbersAndLevelsRunOnThroughChaptersAndEndings) {
    struct Case {
        int endings, cleared, stage, battleStage, level;
    };
    for (const Case& c :
         {Case{0, 0, 1, 1, 1}, Case{0, 0, 3, 3, 6}, Case{0, 4, 1, 17, 21}, Case{0, 4, 6, 22, 29},
          Case{0, 9, 10, 62, 74}, Case{1, 0, 1, 63, 62}, Case{1, 0, 3, 65, 66}, Case{2, 9, 10, 186, 244}}) {
        SCOPED_TRACE(c.battleStage);
        CampaignGame game;
        game.data->setEndingCount(c.endings);
        game.openStageMap(c.cleared, c.stage);
        EXPECT_EQ(EventIndex, c.stage);
        EXPECT_EQ(BattleStage, c.battleStage);
        EXPECT_EQ(EnemyLevel, c.level);
        EXPECT_EQ(engine::store().getInt("SelectStage"), c.battleStage);
    }
}

TEST_F(StageMap, TheEnemiesAreTheChaptersOwnAndTheLengthFollowsTheProgress) {
    open(ScreenId::Chapter);
    data->setUnlockStage(3);
    // The chapter tapped and the progress are separate here: chapter 8 supplies the enemies, from
    // index 7 of the table, while three unlocked stages leave two open buttons besides the chosen
    // one.
    tap("3stgselect/chapter8.png");
    EXPECT_TRUE(shows("3stgselect/stbg4.png"));
    EXPECT_EQ(findAll(OPEN_STAGE).size(), 2U);
    EXPECT_EQ(EnemyType, 8);

    tap(SECOND_STAGE);
    EXPECT_EQ(EnemyType, g_StageData[7].mobType[1]);
    EXPECT_TRUE(find("3stgselect/b_st_select.png")->screenBounds().contains(SECOND_STAGE));
    EXPECT_TRUE(shows("3stgselect/b_bst.png"));
}

TEST_F(StageMap, EveryOtherChapterPlayedCarriesAGimmick) {
    const std::map<int, std::string> names{
        {1, "Speed Battle"}, {3, "Advanced Fight"}, {5, "Anti Magic Shell"}, {7, "Meteo Shawer"}};
    for (int cleared = 0; cleared < CHAPTER_COUNT; ++cleared) {
        SCOPED_TRACE(cleared);
        openStageMap(cleared, 1);
        // A gimmick belongs to the counts in the table: 3 cleared gives type (3 + 1) / 2 = 2,
        // while a count that is absent expects type 0 and no box.
        const bool has = names.contains(cleared);
        EXPECT_EQ(GimikType, has ? (cleared + 1) / 2 : 0);
        EXPECT_EQ(shows(GIMMICK_BOX), has);
        EXPECT_TRUE(!has || showsText(names.at(cleared)));
    }
}

TEST_F(StageMap, PlayLeadsToTheBattleOrOnTheBossStageToTheStory) {
    openStageMap(0, 1);
    // Only stage 1 is unlocked, so the tap sounds like a button but must leave the choice alone.
    tap(SECOND_STAGE);
    EXPECT_EQ(EventIndex, 1) << "a locked stage was chosen";
    EXPECT_THAT(effects, ElementsAre(SOUND_BUTTON));
    nextRandoms = {4};
    tap(PLAY);
    EXPECT_EQ(screen(), ScreenId::Battle);
    EXPECT_EQ(BattleMapType, 4);

    openStageMap(0, 3);
    tap(PLAY);
    EXPECT_EQ(screen(), ScreenId::Event);
}

TEST_F(StageMap, ADragScrollsTheMapUnderTheGimmickAndChoosesNothing) {
    openStageMap(7, 8);
    EXPECT_FLOAT_EQ(find("3stgselect/stbg4.png")->screenBounds().origin.x, 0) << "the map opens at its left end";
    // The drag starts on the button of stage 2; taken for a tap, it would change EventIndex from 8
    // to 2.
    drag(SECOND_STAGE, SECOND_STAGE - Vec2{200, 0});
    EXPECT_EQ(EventIndex, 8);

    // Pulls 1100 to the left, further than the map can go, and gives it time to settle. Its right
    // edge must come to rest at the screen's 1280, while the gimmick keeps to the middle.
    drag({1200, 300}, {100, 300});
    run(2);
    EXPECT_FLOAT_EQ(find("3stgselect/stbg4.png")->screenBounds().right(), 1280);
    EXPECT_FLOAT_EQ(find("3stgselect/stbg_fog.png")->screenBounds().origin.x, -536 * 1.75F);
    EXPECT_FLOAT_EQ(find(GIMMICK_BOX)->screenBounds().centre().x, 640);
    EXPECT_FLOAT_EQ(findText("Meteo Shawer")->screenBounds().centre().x, 640);

    tap(OPEN_STAGE);
    EXPECT_EQ(EventIndex, 7);
}

TEST_F(StageMap, TheBackKeyClosesTheStoreBeforeItLeaves) {
    openStageMap(0, 1);
    tap("1main/b_veskplus.png");
    ASSERT_TRUE(shows("5etc/popup_shop.png"));
    back();
    EXPECT_FALSE(shows("5etc/popup_shop.png"));
    EXPECT_EQ(screen(), ScreenId::Stage);
    back();
    EXPECT_EQ(screen(), ScreenId::Chapter);
}

// The first chapter has three stages, so 0 and -5 rise to 1, and 4 and 99 fall to 3. The corrected
// count must also reach the saved data, not just the choice.
TEST_F(StageMap, ADamagedStageCountIsHeldWithinTheChapter) {
    for (const auto& [stored, held] : {std::pair{0, 1}, {-5, 1}, {4, 3}, {99, 3}}) {
        openStageMap(0, stored);
        EXPECT_EQ(EventIndex, held);
        EXPECT_EQ(data->getUnlockStage(), held);
    }
}

// Heights grow upwards, so the enemy's lower edge has to lie between the button's lower and upper
// edges, and its top below the gold button and any gimmick name. A missing enemy picture ends only
// this helper; the calling loop goes on to the next stage.
void expectEnemyOnItsButton(CampaignGame& game, bool boss) {
    const auto enemy = game.find(fmt::format("3stgselect/{}{}.png", boss ? "chapter" : "stmob", EnemyType));
    ASSERT_TRUE(enemy);
    const Rect preview = enemy->screenBounds();
    const Rect button = game.find(boss ? "3stgselect/b_bst_select.png" : "3stgselect/b_st_select.png")->screenBounds();
    EXPECT_NEAR(preview.centre().x, button.centre().x, 1);
    EXPECT_GT(preview.origin.y, button.origin.y);
    EXPECT_LT(preview.origin.y, button.top());

    // Scrolling can bring any stage under these, so it has to stay below them.
    EXPECT_LE(preview.top(), game.find("1main/b_goldplus.png")->screenBounds().origin.y);
    if (GimikType != GIMMICK_NONE) {
        EXPECT_LE(preview.top(), game.findText(gimmickName(GimikType))->screenBounds().origin.y);
    }
}

TEST(EnemyPreview, StandsOnTheChosenButtonAndHidesNothing) {
    for (const float height : {720.F, 800.F, 960.F}) {
        CampaignGame game({.window = {1280, height}});
        for (int cleared = 0; cleared < CHAPTER_COUNT; ++cleared) {
            // The number of cleared chapters is also the index of the chapter being played: none
            // cleared plays entry 0.
            const int stages = g_StageData[cleared].stageCount;
            for (int stage = 1; stage <= stages; ++stage) {
                SCOPED_TRACE(fmt::format("height {}, {} cleared, stage {}", height, cleared, stage));
                game.openStageMap(cleared, stage);
                expectEnemyOnItsButton(game, stage == stages);
            }
        }
    }
}

TEST_F(StageMap, ThePointerLeavesOnlyTheHeroButtonAndTheStages) {
    data->setTuto(TUTO_VISIT_HEROES);
    openStageMap(0, 2);
    EXPECT_TRUE(showsPointer(*this));
    EXPECT_EQ(data->getTuto(), TUTO_BUY_SKILL);

    // While the pointer shows, these buttons and the back key must have no effect: the screen
    // stays and no store opens.
    for (const char* image : {PLAY, "2chselect/b_back.png", "1main/b_goldplus.png", "1main/b_veskplus.png"})
        tap(image);
    back();
    EXPECT_EQ(screen(), ScreenId::Stage);
    EXPECT_FALSE(shows("5etc/popup_shop.png"));

    tap(FIRST_STAGE);
    EXPECT_EQ(EventIndex, 1);
    tap(HERO_BUTTON);
    EXPECT_EQ(screen(), ScreenId::Select);
}

// The gold rows sit on both sides of a limit: at level 1 a level up needs 300, so 299 shows no
// pointer, and at level 2 it needs 400. Waiting for the ally shows it with exactly one chapter
// cleared and no ending.
TEST(StagePointer, ShowsOnlyForAStepThatTheHeroScreenCanFinish) {
    struct Case {
        TutorialStep step;
        int level, gold, cleared, endings;
        bool pointer;
    };
    for (const Case& c : {
             Case{TUTO_BUY_SKILL, 1, 999, 1, 0, false},
             Case{TUTO_LEVEL_UP, 1, 299, 0, 0, false},
             Case{TUTO_LEVEL_UP, 1, 300, 0, 0, true},
             Case{TUTO_LEVEL_UP, 2, 399, 0, 0, false},
             Case{TUTO_LEVEL_UP, 2, 400, 0, 0, true},
             Case{TUTO_AWAIT_ALLY, 2, 0, 0, 0, false},
             Case{TUTO_AWAIT_ALLY, 2, 0, 1, 0, true},
             Case{TUTO_AWAIT_ALLY, 2, 0, 2, 0, false},
             Case{TUTO_AWAIT_ALLY, 2, 0, 1, 1, false},
         }) {
        SCOPED_TRACE(
            fmt::format("step {}, {} gold, {} cleared, {} endings", int{c.step}, c.gold, c.cleared, c.endings));
        CampaignGame game;
        game.data->setTuto(c.step);
        game.data->setPlayerLV(c.level);
        game.data->setGold(c.gold);
        game.data->setEndingCount(c.endings);
        game.openStageMap(c.cleared, 1);
        EXPECT_EQ(showsPointer(game), c.pointer);
        EXPECT_EQ(game.data->getTuto(), c.step);

        // Play shows whether the pointer really holds the player back: with it the map stays,
        // without it the battle starts.
        game.tap(PLAY);
        EXPECT_EQ(game.screen(), c.pointer ? ScreenId::Stage : ScreenId::Battle);
    }
}

} // namespace
} // namespace velmora
