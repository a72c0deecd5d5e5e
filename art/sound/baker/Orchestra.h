#pragma once

#include "Piece.h"
#include "Signal.h"

namespace sound {

/// The part alone and dry, from the start of the piece, played on an instrument of the SoundFont at `bankPath`.
Signal perform(const Part& part, const std::string& bankPath, unsigned seed);

} // namespace sound
