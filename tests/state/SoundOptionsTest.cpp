/*
 * Checks that the music and the effect switch each silence their own kind of sound, and which
 * spell file a fighter number gives, by reading the harness's notes.
 */
#include "services/SoundManager.h"
#include "tests/support/GameFixture.h"

using namespace velmora;

namespace {

class SoundOptions : public testing_support::GameFixture {};

} // namespace

TEST_F(SoundOptions, EachSwitchSilencesOnlyItsOwnKindFromTheNextCall) {
    DataManager::setBGM(AUDIO_OFF);
    SoundManager::PlayBGM(MUSIC_MENU);
    SoundManager::PlaySound(SOUND_CARD);
    EXPECT_EQ(music, "");

    DataManager::setBGM(AUDIO_ON);
    DataManager::setSound(AUDIO_OFF);
    SoundManager::PlayBGM(MUSIC_BATTLE);
    SoundManager::PlaySound(SOUND_WIN);
    EXPECT_EQ(music, MUSIC_BATTLE);
    // Notes are only appended, so the card sound from before the switch stays, and the win sound
    // must be missing.
    EXPECT_EQ(effects, std::vector<std::string>{SOUND_CARD});
}

TEST_F(SoundOptions, FightersWhoAreNoCastersShareASpell) {
    EXPECT_EQ(magicSound(9), "velmora_snd/magic10.wav");
    EXPECT_EQ(magicSound(8), "velmora_snd/magic1.wav");
}
