#pragma once

#include "Piece.h"

#include <istream>

namespace sound {

/// Reads a source. A fault throws, with a message that opens with "fileName:line: ".
Piece parse(std::istream& text, const std::string& fileName);

} // namespace sound
