#include "engine/audio/Audio.h"

#include "engine/gfx/Sdl.h"
#include "engine/platform/Log.h"
#include "engine/platform/System.h"

#include <SDL_mixer.h>

#include <map>

namespace engine {
namespace {

constexpr int SampleRate = 44100;
constexpr int BufferSamples = 1024;
constexpr int EffectsAtOnce = 64;
/// Leaves room for music, a hit and a cry together.
constexpr int Volume = MIX_MAX_VOLUME * 3 / 4;

template <class Sound, auto Free>
using Cache = std::map<std::string, Owned<Sound, Free>>;

template <class Sound, auto Free>
Sound* cached(Cache<Sound, Free>& cache, const std::string& path, Sound* (*load)(const char*)) {
    const auto [entry, isNew] = cache.try_emplace(path);
    if (isNew) {
        entry->second.reset(load(assetFile(path).c_str()));
        if (!entry->second)
            log::warning("Missing or broken sound: {}", path);
    }
    return entry->second.get();
}

/// Left to close the file itself, the mixer forgets to when it does not know the format.
Mix_Chunk* loadEffect(const char* file) {
    const Owned<SDL_RWops, SDL_RWclose> stream(SDL_RWFromFile(file, "rbe"));
    return Mix_LoadWAV_RW(stream.get(), SDL_FALSE);
}

/// A track is read from its file while it is loaded, which is for good: the file is opened close-on-exec, so that no
/// program that the game starts keeps it. The mixer closes it, whether the track loads or not.
Mix_Music* loadMusic(const char* file) {
    SDL_RWops* stream = SDL_RWFromFile(file, "rbe");
    return stream ? Mix_LoadMUS_RW(stream, SDL_TRUE) : nullptr;
}

/// Takes over a mixer that is already open.
class SoundCard : public Audio {
public:
    SoundCard() {
        Mix_AllocateChannels(EffectsAtOnce);
        Mix_Volume(-1, Volume);
        Mix_VolumeMusic(Volume);
    }
    SoundCard(const SoundCard&) = delete;
    SoundCard& operator=(const SoundCard&) = delete;

    ~SoundCard() override {
        m_tracks.clear();
        m_effects.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void preloadMusic(const std::string& path) override { cached(m_tracks, path, loadMusic); }

    void playMusic(const std::string& path) override {
        Mix_HaltMusic();
        if (Mix_Music* track = cached(m_tracks, path, loadMusic))
            Mix_PlayMusic(track, -1);
    }

    void stopMusic() override { Mix_HaltMusic(); }
    void pauseMusic() override { Mix_PauseMusic(); }
    void resumeMusic() override { Mix_ResumeMusic(); }

    void preloadEffect(const std::string& path) override { cached(m_effects, path, loadEffect); }

    void playEffect(const std::string& path) override {
        if (Mix_Chunk* effect = cached(m_effects, path, loadEffect))
            Mix_PlayChannel(-1, effect, 0);
    }

private:
    Cache<Mix_Music, Mix_FreeMusic> m_tracks;
    Cache<Mix_Chunk, Mix_FreeChunk> m_effects;
};

} // namespace

std::unique_ptr<Audio> openSoundCard() {
    if (Mix_OpenAudioDevice(SampleRate, AUDIO_S16SYS, 2, BufferSamples, nullptr, 0) == 0)
        return std::make_unique<SoundCard>();
    log::warning("No sound device, playing silently: {}", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return std::make_unique<Audio>();
}

} // namespace engine
