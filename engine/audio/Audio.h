#pragma once

#include <memory>
#include <string>

namespace engine {

/// Music and effects by their path in the asset tree. This base is the silent device.
class Audio {
public:
    virtual ~Audio() = default;

    virtual void preloadMusic(const std::string& /*path*/) {}
    /// Loops the track in place of the one that plays.
    virtual void playMusic(const std::string& /*path*/) {}
    virtual void stopMusic() {}
    virtual void pauseMusic() {}
    virtual void resumeMusic() {}

    virtual void preloadEffect(const std::string& /*path*/) {}
    /// Effects overlap freely. One that was not preloaded loads now.
    virtual void playEffect(const std::string& /*path*/) {}
};

/// The sound card, or the silent device when there is none. A missing or broken sound is logged once and skipped.
std::unique_ptr<Audio> openSoundCard();

/// The running device's audio.
Audio& audio();

} // namespace engine
