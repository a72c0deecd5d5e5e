#pragma once

#include <chrono>
#include <functional>
#include <stop_token>
#include <string>

namespace engine::web {

/// Runs work in a child process and hands back the bytes that it returns. Some pages make litehtml crash, loop or take
/// all memory, and only a process can be ended from outside. The work has a bounded heap and none of the open files.
///
/// It blocks. Throws `LoadError` when the work throws, dies, runs out of time or is stopped.
std::string runIsolated(const std::function<std::string()>& work, std::chrono::milliseconds timeLimit,
                        const std::stop_token& stop);

} // namespace engine::web
