/*
 * Names, preloads and plays the music and effects. Playback is skipped while the player's setting
 * for it is off, whereas preloading and stopping ignore the settings.
 */
#include "services/SoundManager.h"

#include "engine/audio/Audio.h"
#include "state/DataManager.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>

namespace velmora {

using engine::audio;

namespace {

/// The fighter types with a spell sound of their own. The others borrow the first one's.
constexpr std::array CASTERS{0, 2, 4, 6, 7, 9};

// File numbers count from 1: type 0 with "sword" gives velmora_snd/sword1.wav.
std::string fighterSound(const char* name, int type) {
    return fmt::format("velmora_snd/{}{}.wav", name, type + 1);
}

void preload(std::initializer_list<const char*> paths) {
    for (const char* path : paths)
        audio().preloadEffect(path);
}

void preloadForEveryFighter(std::string (*sound)(int type)) {
    for (int type = 0; type < HERO_COUNT; ++type)
        audio().preloadEffect(sound(type));
}

} // namespace

std::string swordSound(int type) {
    return fighterSound("sword", type);
}

std::string screamSound(int type) {
    return fighterSound("scream", type);
}

std::string magicSound(int type) {
    // Type 2 has its own magic3.wav, while type 1 falls back to magic1.wav.
    return fighterSound("magic", std::ranges::count(CASTERS, type) > 0 ? type : CASTERS.front());
}

// The instance is built on the first call and lives until the program ends.
SoundManager* SoundManager::getInstance() {
    static SoundManager instance;
    return &instance;
}

void SoundManager::PreLoading() const {
    audio().preloadMusic(MUSIC_MENU);
    audio().preloadMusic(MUSIC_BATTLE);

    preload({SOUND_BUFF, SOUND_BUTTON, SOUND_BUTTON_BACK, SOUND_CARD, SOUND_DEFENSE, SOUND_HEAL, SOUND_LEVEL,
             SOUND_LOSE, SOUND_MAGIC_DAMAGE});
    // Looping over the casters alone requests each spell file once; the other types would only
    // repeat the first.
    for (const int caster : CASTERS)
        audio().preloadEffect(magicSound(caster));
    preload({SOUND_MATCH, SOUND_READY, SOUND_RESSET});
    preloadForEveryFighter(screamSound);
    preload({SOUND_SET, SOUND_SKILL, SOUND_SWORD_DAMAGE});
    preloadForEveryFighter(swordSound);
    preload({SOUND_WIN});
}

void SoundManager::PlayBGM(const std::string& path) {
    // The setting is checked only at the start, so music that already plays needs StopBGM to end
    // it.
    if (DataManager::getBGM() == AUDIO_ON)
        audio().playMusic(path);
}

void SoundManager::StopBGM() {
    audio().stopMusic();
}

void SoundManager::PlaySound(const std::string& path) {
    if (DataManager::getSound() == AUDIO_ON)
        audio().playEffect(path);
}

} // namespace velmora
