#pragma once

#include "rules/Constants.h"
#include "rules/LocalizedText.h"

#include <array>
#include <vector>

namespace velmora {

/// Ashtan speaks from the left, the chapter's opponent from the right.
enum Speaker : int { SPEAKER_LEFT = 1, SPEAKER_RIGHT };

/// One speech bubble, already broken into lines that fit.
struct EventLine {
    Speaker speaker;
    LocalizedText text;
};

/// The dialogue before each boss, indexed by chapter - 1.
extern const std::array<std::vector<EventLine>, CHAPTER_COUNT> g_EventData;

} // namespace velmora
