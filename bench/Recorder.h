#pragma once

#include "bench/Recording.h"
#include "engine/gfx/Canvas.h"

#include <map>

namespace bench {

/// Writes frames into a folder, for the floor to draw.
class Recorder {
public:
    explicit Recorder(const std::string& folder) : m_folder(folder), m_frames(folder + "/frames", std::ios::binary) {}

    void record(const engine::Canvas& canvas);

private:
    int numberOf(const engine::Ref<const engine::Texture>& texture);

    std::string m_folder;
    std::ofstream m_frames;
    /// Weak, so that recording keeps no image loaded that the game would have dropped.
    std::map<std::weak_ptr<const engine::Texture>, int, std::owner_less<>> m_numbers;
};

} // namespace bench
