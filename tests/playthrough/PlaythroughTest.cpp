/*
 * Has a bot play the whole game from a first launch to the ending, then on into the next stage,
 * survival and charge, once for each set of window size, language and seed. While the bot plays,
 * watch() runs a check at every step, so that what shows only in passing can be recorded too. The
 * parts must run in this order, as each starts from the progress that the one before has left.
 */
#include "rules/StageData.h"
#include "state/DataManager.h"
#include "state/HandOver.h"
#include "state/Progress.h"
#include "tests/support/PlayerBot.h"

#include <gmock/gmock.h>

#include <set>

namespace {

using namespace velmora;
using namespace testing_support;

/// A first launch with nothing prepared, in the hands of the bot.
class Playthrough : public testing::TestWithParam<Options>, public Game {
protected:
    Playthrough() : Game(GetParam()) { launch(); }

    /// Looks at the game at every step of `play`, whichever screen runs.
    void watch(const std::function<void()>& look, const std::function<void()>& play) {
        const engine::TaskHandle looking = runner().overlay().everyStep([&](float) { look(); });
        play();
        // The look refers to variables of the calling method, so it must not run after this
        // returns.
        looking.stop();
    }

    void expectToSee(const std::string& image, const std::function<void()>& play) {
        bool seen = false;
        watch([&] { seen = seen || shows(image); }, play);
        EXPECT_TRUE(seen) << image;
    }

    void winStages(int first, int last) {
        for (int stage = first; stage <= last; ++stage) {
            bot.playUntilStageWon(stage);
            EXPECT_EQ(BattleStage, stage);
        }
    }

    /// Its last steps follow the first chapter.
    void playTutorial(int stages) {
        // A set shows that each step from 0 to 9 came up and no other, but not in what order.
        std::set<int> steps;
        watch([&] { steps.insert(data.getTuto()); }, [&] { winStages(1, stages); });
        EXPECT_THAT(steps, testing::ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9));
    }

    void playSurvivalWithARevive() {
        std::optional<int> vesksAtOffer;
        int vesksAtEnd = 0;
        int duels = 0;
        const auto look = [&] {
            if (screen() != ScreenId::Battle)
                return;
            // Taken anew at each step of the offer, so the last count before the price is paid
            // stays: 12 at the offer must end as 2.
            if (shows("5etc/text_revival.png"))
                vesksAtOffer = data.getVesk();
            vesksAtEnd = data.getVesk();
            duels = data.getSurStage();
        };
        watch(look, [&] { bot.playSurvival(); });

        // Without an offer the optional is empty and equals no number.
        EXPECT_EQ(vesksAtOffer, vesksAtEnd + 10);
        EXPECT_GT(duels, 1);
    }

    DataManager& data = *DataManager::get_instance();
    PlayerBot bot{*this};
};

TEST_P(Playthrough, FromTheFirstLaunchToTheEndingAndBeyond) {
    constexpr int TUTORIAL_STAGES = 6;
    playTutorial(TUTORIAL_STAGES);
    winStages(TUTORIAL_STAGES + 1, CAMPAIGN_STAGES - 1);
    expectToSee("fx/boss_aura1.png", [&] { winStages(CAMPAIGN_STAGES, CAMPAIGN_STAGES); });

    expectToSee("6opening/edtext3.png", [&] { bot.playToEnding(); });
    EXPECT_EQ(data.getEndingCount(), 1);
    // The ending sets the cleared chapters back, while stages go on counting from the campaign's
    // last.
    EXPECT_EQ(clearedChapterCount(), 0);

    winStages(CAMPAIGN_STAGES + 1, CAMPAIGN_STAGES + 1);
    playSurvivalWithARevive();

    bot.playCharge();
    EXPECT_EQ(data.getChargeMAX(), 2);

    EXPECT_THAT(warnings, testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Language, Playthrough,
                         testing::Values(Options{.window = {1280, 720}, .language = "en", .seed = 1},
                                         Options{.window = {1280, 960}, .language = "ko", .seed = 2},
                                         Options{.window = {1280, 800}, .language = "ja", .seed = 3}),
                         [](const auto& test) { return test.param.language; });

} // namespace
