#pragma once

#include "rules/Constants.h"

#include <array>

namespace velmora {

/// One UTF-8 text in Korean, Japanese and English, indexed by `Lang`.
using LocalizedText = std::array<const char*, LANG_COUNT>;

/// Asks the device each time.
Lang deviceLang();

/// The text in the device's language.
const char* translated(const LocalizedText& text);

} // namespace velmora
