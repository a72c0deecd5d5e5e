#pragma once

#include "Piece.h"
#include "Signal.h"

namespace sound {

/// The finished sound: balanced, set in its room, at its loudness and clear of full scale. A loop has its exact
/// length, with whatever rings past the end laid over the start.
Signal mix(const Piece& piece, const std::string& bankPath);

} // namespace sound
