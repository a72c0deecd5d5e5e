#pragma once

// The main thread's end of `post`.

#include <functional>

namespace engine {

/// Runs the work that has been posted so far.
void servePostedWork();

/// Sets what a posting thread calls to wake a sleeping main loop.
void setMainThreadWaker(std::function<void()> wake);

} // namespace engine
