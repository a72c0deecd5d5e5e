/*
 * Checks how the language is read from the environment and how the sound card copes with good,
 * broken and absent sounds. SDL reads its driver's name from the environment, so that is set
 * before the card is opened.
 */
#include "tests/engine/Stage.h"

#include <filesystem>

using namespace engine;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using Devices = testing_support::Stage;

TEST_F(Devices, TheLanguageComesFromTheEnvironment) {
    const std::vector<std::array<const char*, 3>> cases{// LC_ALL, LANG, and the language.
                                                        {"", "ko_KR.UTF-8", "ko"},
                                                        {"ja", "ko_KR.UTF-8", "ja"},
                                                        {"", "kok_IN", "kok"},
                                                        {"", "", "en"}};
    // A value left over from the machine running the test could otherwise come between LC_ALL and
    // LANG.
    unsetenv("LC_MESSAGES");
    for (const auto& [all, lang, expected] : cases) {
        setenv("LC_ALL", all, 1);
        setenv("LANG", lang, 1);
        EXPECT_EQ(languageFromEnvironment(), expected);
    }
}

TEST_F(Devices, TheMixerPlaysRealSoundsAndSkipsBrokenOnes) {
    std::filesystem::copy(VELMORA_BUILD_DIR "/assets/velmora_snd", assets.path());
    file("junk.wav", "junk");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto card = openSoundCard();
    card->playMusic("bgm1.mp3");
    card->playEffect("skill.mp3");
    card->playEffect("button1.wav");
    card->playEffect("junk.wav");
    // Played twice on purpose: a broken sound is to be logged once, not at each attempt.
    card->playEffect("junk.wav");
    card->playMusic("absent.mp3");
    EXPECT_THAT(harness.warnings, ElementsAre(HasSubstr("junk.wav"), HasSubstr("absent.mp3")));
}

TEST_F(Devices, WithoutASoundDeviceTheGameIsSilent) {
    setenv("SDL_AUDIODRIVER", "none-such", 1);
    // The absent file adds no second warning, since the missing device has already been reported.
    openSoundCard()->playEffect("absent.wav");
    EXPECT_THAT(harness.warnings, ElementsAre(HasSubstr("No sound device")));
}

} // namespace
