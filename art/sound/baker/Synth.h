#pragma once

#include "Piece.h"
#include "Signal.h"

namespace sound {

/// Whether a voice layer can glide through these vowels.
bool isPronounceable(const std::string& vowels);

/// The layer alone, dry and centred, from the start of the piece. The same seed gives the same noise.
Signal synthesise(const Layer& layer, unsigned seed);

} // namespace sound
