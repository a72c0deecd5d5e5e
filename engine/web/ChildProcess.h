#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <stop_token>
#include <string>

namespace engine::web {

/// Work that runs in a copy of this process, with a bounded heap and none of its open files. Some pages make litehtml
/// crash, loop or take all memory, and only a process can be ended from outside.
class ChildProcess {
public:
    /// Start it on the main thread: a copy made elsewhere might catch that thread holding a lock.
    ChildProcess(const std::function<std::string()>& work, std::chrono::milliseconds timeLimit);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    /// Waits, once and on any thread, for the bytes that the work returns. Throws `LoadError` when the work throws,
    /// dies, runs out of time or is stopped.
    std::string output(const std::stop_token& stop);

private:
    /// Kills the child, if need be, and answers with its wait status.
    int reap(bool killFirst);

    std::chrono::steady_clock::time_point m_deadline;
    pid_t m_child = 0;
    int m_pipe = -1;
};

} // namespace engine::web
