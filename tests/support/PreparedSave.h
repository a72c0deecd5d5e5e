#pragma once

namespace testing_support {

/// Makes the running game's save that of a player who has seen the opening and the whole tutorial, cleared this many
/// chapters and reached this level.
void prepareSave(int clearedChapters, int level);

} // namespace testing_support
