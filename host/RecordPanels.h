#pragma once

#include "host/Panel.h"
#include "host/Records.h"

namespace host {

/// The best score of each of the three boards.
engine::Ref<Panel> leaderboardPanel(Records& records);

/// The twelve achievements, the unlocked ones lit.
engine::Ref<Panel> achievementPanel(Records& records);

} // namespace host
