#pragma once

#include <atomic>

namespace velmora {

/// Remembers that the host has finished a cloud load, until the title hub restarts the game on it.
class CloudKeyManager {
public:
    static CloudKeyManager* getInstance() {
        static CloudKeyManager instance;
        return &instance;
    }

    /// May be called from any thread.
    void LoadEnd() { m_Loaded = true; }
    /// Whether a load has finished since the last call.
    bool takeLoaded() { return m_Loaded.exchange(false); }

private:
    CloudKeyManager() = default;

    std::atomic<bool> m_Loaded = false;
};

} // namespace velmora
