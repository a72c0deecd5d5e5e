/*
 * Drives the DesktopHost through the game's own service calls and checks what the player gets:
 * panels, stored values, the backup file and the clipboard. The fixture installs the host and
 * shows a menu with one large button, so that touches which get past a panel are counted. Tests
 * ask for a panel through GameSharing, tap its buttons by their images and read its labels. What
 * the host reports back to the game is looked at after a step().
 */
#include "host/DesktopHost.h"
#include "engine/platform/System.h"
#include "engine/ui/Menu.h"
#include "services/GameSharing.h"
#include "state/CloudKeyManager.h"
#include "state/DataManager.h"
#include "tests/support/Game.h"
#include "tests/support/SaveFile.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace velmora;
using namespace testing_support;
using engine::dataFile;
using engine::store;
using testing::HasSubstr;
using testing::Not;

class DesktopHostTest : public testing::Test, public Game {
protected:
    DesktopHostTest() {
        startHost();
        const auto scene = engine::menu();
        // Doubled in size so that it lies under a tap at (5, 5) too.
        scene->add(engine::button({"1main/mainbg.png"}, [this] { ++gameTaps; }), {.at = {640, 360}, .scale = 2});
        show(scene);
    }

    // Called again within a test, it puts a new host in place of the old one, so what is then
    // still known was kept outside the host object.
    void startHost() {
        engine::setHost(std::make_shared<host::DesktopHost>([this](const std::string& text) {
            clipboard = text;
            return clipboardWorks;
        }));
    }

    // One line for each label, so wrapped text has breaks in mid-sentence; empty once no panel is
    // open, as the menu beneath has no labels.
    std::string panelText() {
        std::string text;
        for (const auto& label : labels())
            text += label->text() + '\n';
        return text;
    }

    void choose(const std::string& saveOrLoad) {
        GameSharing::CloudSave();
        tap("5etc/b_" + saveOrLoad + ".png");
    }

    bool loadReported() {
        step();
        return CloudKeyManager::getInstance()->takeLoaded();
    }

    DataManager& data = *DataManager::get_instance();
    int gameTaps = 0;
    std::string clipboard;
    bool clipboardWorks = true;
};

TEST_F(DesktopHostTest, EveryPanelTakesAllTouchesAndClosesWithTheBackKey) {
    const std::function<void()> requests[] = {[] { GameSharing::ShowLeaderboards(0); }, GameSharing::ShowAchievementsUI,
                                              [] { GameSharing::InApp(1); }, GameSharing::CloudLoad,
                                              GameSharing::ShowSNS};
    for (const auto& request : requests) {
        // Three languages must give three different texts; a text left in one language would leave
        // fewer.
        std::set<std::string> texts;
        for (const char* code : {"ko", "ja", "en"}) {
            language = code;
            request();
            texts.insert(panelText());
            tap(Vec2{5, 5});
            tap(Vec2{640, 500});
            back();
            EXPECT_EQ(panelText(), "");
        }
        EXPECT_EQ(texts.size(), 3U);
    }
    EXPECT_EQ(gameTaps, 0);
    EXPECT_EQ(data.getVesk(), 0);
    EXPECT_THAT(warnings, testing::IsEmpty());
    // With the panels gone the same tap counts, which shows that they were what held the others
    // back.
    tap(Vec2{5, 5});
    EXPECT_EQ(gameTaps, 1);
}

TEST_F(DesktopHostTest, KeepsBestScoresAndAchievementsApartFromTheSave) {
    // The best, 23, is neither the first nor the last, so keeping either of those would show.
    for (const int score : {17, 23, 19})
        GameSharing::SubmitScore(score, LEADERBOARD_CAMPAIGN);
    // A score of 0 has to be listed as 0, unlike a board without a score, which shows a dash.
    GameSharing::SubmitScore(0, LEADERBOARD_SURVIVAL);
    step();
    EXPECT_EQ(GameSharing::localPlayerScore, 0);
    // Three calls for two achievements: the repeated one counts once, hence 2 / 12 below.
    for (const int id : {ACHI_CHAPTER, ACHI_SURVIVAL, ACHI_SURVIVAL})
        GameSharing::UnlockAchivement(id);
    EXPECT_TRUE(store().all().empty());

    startHost();
    GameSharing::ShowLeaderboards(LEADERBOARD_CAMPAIGN);
    for (const auto& [score, board] : {std::pair{"23", "Campaign"}, {"0", "Survival"}, {"-", "Charge"}}) {
        ASSERT_TRUE(showsText(score));
        EXPECT_NEAR(findText(score)->position.y, findText(board)->position.y, 20);
    }
    tap("5etc/b_x.png");
    GameSharing::ShowAchievementsUI();
    EXPECT_TRUE(showsText("2 / 12"));
    EXPECT_EQ(findText("Survivor")->color, findText("First Ally")->color);
    EXPECT_NE(findText("Survivor")->color, findText("Unstoppable")->color);
}

TEST_F(DesktopHostTest, ReportsAPurchaseOnlyOnYes) {
    GameSharing::InApp(3);
    EXPECT_THAT(panelText(), testing::AllOf(HasSubstr("100 vesks for $4.99"), HasSubstr("No money is taken")));
    tap("5etc/b_no.png");
    step();
    EXPECT_EQ(data.getVesk(), 0);

    GameSharing::InApp(3);
    tap("5etc/b_yes.png");
    step();
    EXPECT_EQ(data.getVesk(), 100);
    EXPECT_EQ(panelText(), "");
}

TEST_F(DesktopHostTest, LoadingABackupBringsBackExactlyWhatWasSaved) {
    data.setGold(-7);
    // Quotes, a line break, a backslash, a trailing space and an empty value must all come through
    // the backup file unchanged.
    store().setString("odd \"key\"", "12\n\\ \"한\" ");
    store().setString("empty", "");
    const auto saved = store().all();
    choose("save");
    EXPECT_FALSE(loadReported());

    data.setGold(900);
    data.setVesk(9);
    // Forty days on, the date would be in April, so the March date below proves that the declined
    // save left the backup alone.
    clock += 40 * 86400;
    choose("save");
    tap("5etc/b_no.png");
    choose("load");
    EXPECT_THAT(panelText(), HasSubstr("2026-03-0"));
    EXPECT_EQ(data.getGold(), 900);
    tap("5etc/b_yes.png");
    EXPECT_EQ(store().all(), saved);
    EXPECT_TRUE(loadReported());
}

TEST_F(DesktopHostTest, AMissingOrDamagedBackupChangesNothing) {
    const auto expectRefusal = [&](const char* reason) {
        data.setGold(2);
        choose("load");
        EXPECT_THAT(panelText(), HasSubstr(reason));
        tap("5etc/b_ok.png");
        EXPECT_EQ(data.getGold(), 2);
        EXPECT_FALSE(loadReported());
    };
    expectRefusal("no backup");

    const std::string file = dataFile("backup.txt");
    // An empty file, one cut short by two bytes, and one of full length with the byte before the
    // last overwritten.
    const std::function<void()> damages[] = {
        [&] { std::filesystem::resize_file(file, 0); },
        [&] { std::filesystem::resize_file(file, std::filesystem::file_size(file) - 2); },
        [&] { std::fstream(file).seekp(-2, std::ios::end) << '9'; },
    };
    for (const auto& damage : damages) {
        data.setGold(111);
        // Writes over the damaged backup of the round before without a question, so each damage
        // meets a whole file.
        choose("save");
        damage();
        expectRefusal("damaged");
    }
}

TEST_F(DesktopHostTest, AFailedSaveOrLoadSaysSoAndLeavesBothCopiesAlone) {
    store().setInt("progress", 1);
    choose("save");
    store().setInt("progress", 2);

    // A folder under this name stands in the way of the file that the backup is first written to.
    std::filesystem::create_directory(dataFile("backup.txt.new"));
    choose("save");
    tap("5etc/b_yes.png");
    EXPECT_THAT(panelText(), HasSubstr("could not be written"));

    SaveFile(dataFolder()).refuse("progress");
    choose("load");
    tap("5etc/b_yes.png");
    EXPECT_THAT(panelText(), HasSubstr("could not be loaded"));
    EXPECT_EQ(store().getInt("progress"), 2);
    EXPECT_FALSE(loadReported());
}

TEST_F(DesktopHostTest, ASaveDamagedDuringPlayIsNotBackedUpAndTheBackupRestoresIt) {
    data.setGold(111);
    choose("save");
    SaveFile(dataFolder()).damage();

    choose("save");
    tap("5etc/b_yes.png");
    EXPECT_THAT(panelText(), HasSubstr("could not be read"));

    choose("load");
    tap("5etc/b_yes.png");
    EXPECT_TRUE(loadReported());
    EXPECT_EQ(SaveFile(dataFolder()).values()["Gold"], "111");
    EXPECT_TRUE(std::filesystem::exists(dataFile("save.db.damaged")));
}

TEST_F(DesktopHostTest, SharingCopiesTheTextAndNamesTheScreenshot) {
    GameSharing::ShowSNS();
    EXPECT_THAT(clipboard, HasSubstr("#Velmora"));
    std::string text = panelText();
    // The panel may spread a phrase or the path over several labels.
    std::erase(text, '\n');
    EXPECT_THAT(text, testing::AllOf(HasSubstr("on your clipboard"), HasSubstr(dataFile("screenshot.png"))));

    clipboardWorks = false;
    GameSharing::ShowSNS();
    EXPECT_THAT(panelText(), Not(HasSubstr("on your clipboard")));
}

} // namespace
