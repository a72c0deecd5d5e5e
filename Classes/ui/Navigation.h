#pragma once

// Screens name one another through these ids, so that none has to include the next.

#include "engine/Ref.h"

#include <functional>

namespace velmora {

class Screen;

enum class ScreenId { Logo, Opening, Title, Chapter, Stage, Event, Battle, Result, Select };

/// As the log names it.
const char* screenName(ScreenId id);

void registerScreen(ScreenId id, std::function<engine::Ref<Screen>()> createScene);

/// Builds the screen; its whole set-up has run when this returns.
engine::Ref<Screen> createScreen(ScreenId id);

/// Builds the screen at once and lets it replace the running one.
void goTo(ScreenId id);

} // namespace velmora
