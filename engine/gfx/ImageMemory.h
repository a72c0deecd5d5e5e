#pragma once

// Fresh pages cost more than decoding into them does, and kept pages add up. These two strike the balance where the
// allocator can be told to.

namespace engine {

/// Lets each screen's images load into the memory that the last one's left. Call it before any thread starts.
void reuseImageMemory();

/// Hands back the pages that are free now.
void releaseSpareMemory();

} // namespace engine
