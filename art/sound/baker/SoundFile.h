#pragma once

#include "Signal.h"

#include <filesystem>

namespace sound {

/// Writes a WAV or an MP3, as the extension says. The MP3 records the encoder's delay and padding in its first
/// frame, so a player decodes exactly the samples given and a loop has no gap.
void save(const Signal& signal, const std::filesystem::path& path);

} // namespace sound
