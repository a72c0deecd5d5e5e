#pragma once

#include "engine/store/Store.h"

#include <string>

namespace velmora {

/// A saved number that picks a row of a table. A save can be damaged or come from elsewhere, so anything outside 0 to
/// `highest` reads as 0, as a missing value does.
inline int readSavedIndex(const std::string& key, int highest) {
    const int value = engine::store().getInt(key);
    return value >= 0 && value <= highest ? value : 0;
}

} // namespace velmora
