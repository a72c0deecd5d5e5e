#include "engine/web/ChildProcess.h"

#include "engine/platform/KeptFromCopies.h"
#include "engine/web/LoadError.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <optional>
#include <utility>

namespace engine::web {
namespace {

using namespace std::chrono;

constexpr rlim_t MaxExtraMemory = 768 << 20;
constexpr int PollMilliseconds = 5;
/// The exit status of a child whose output is the message of an exception.
constexpr int Threw = 3;

void limitResources(milliseconds timeLimit) {
    rlim_t pagesInUse = 0;
    if (std::ifstream("/proc/self/statm") >> pagesInUse) {
        const rlim_t bytes = pagesInUse * static_cast<rlim_t>(getpagesize()) + MaxExtraMemory;
        const rlimit memory{bytes, bytes};
        setrlimit(RLIMIT_AS, &memory);
    }
    const rlimit noCoreDump{0, 0};
    setrlimit(RLIMIT_CORE, &noCoreDump);
    // The parent's crash handler is not for the child, and the alarm ends one whose parent has been killed.
    std::signal(SIGSEGV, SIG_DFL);
    std::signal(SIGALRM, SIG_DFL);
    alarm(static_cast<unsigned>(ceil<seconds>(timeLimit).count()) + 1);
}

[[noreturn]] void runChild(const std::function<std::string()>& work, milliseconds timeLimit, int pipe) {
    constexpr int Output = STDERR_FILENO + 1;
    // Before the numbers change: what may not be kept can be among the standard streams, when they were closed.
    closeWhatCopiesMayNotKeep();
    dup2(pipe, Output);
    closefrom(Output + 1);
    limitResources(timeLimit);

    std::string output;
    int status = EXIT_SUCCESS;
    try {
        output = work();
    } catch (const std::exception& error) {
        output = error.what();
        status = Threw;
    }
    std::FILE* stream = fdopen(Output, "wb");
    const bool sent =
        stream && std::fwrite(output.data(), 1, output.size(), stream) == output.size() && std::fclose(stream) == 0;
    // The parent's destructors and buffers are not ours to run and to flush.
    _exit(sent ? status : EXIT_FAILURE);
}

/// Nothing when the pipe was still open at the deadline or at the stop.
std::optional<std::string> readAll(int pipe, steady_clock::time_point deadline, const std::stop_token& stop) {
    std::string bytes;
    std::array<char, 1 << 16> chunk{};
    while (steady_clock::now() < deadline && !stop.stop_requested()) {
        pollfd readable{pipe, POLLIN, 0};
        if (poll(&readable, 1, PollMilliseconds) <= 0)
            continue;
        const ssize_t count = read(pipe, chunk.data(), chunk.size());
        if (count == 0)
            return bytes;
        if (count > 0)
            bytes.append(chunk.data(), count);
    }
    return std::nullopt;
}

} // namespace

ChildProcess::ChildProcess(const std::function<std::string()>& work, milliseconds timeLimit)
    : m_deadline(steady_clock::now() + timeLimit) {
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0)
        throw LoadError("cannot open a pipe");
    m_pipe = ends[0];
    m_child = fork();
    if (m_child == 0)
        runChild(work, timeLimit, ends[1]);
    close(ends[1]);
    if (m_child < 0) {
        close(m_pipe);
        throw LoadError("cannot start a process");
    }
}

ChildProcess::~ChildProcess() {
    if (m_child > 0)
        reap(true);
    close(m_pipe);
}

std::string ChildProcess::output(const std::stop_token& stop) {
    auto bytes = readAll(m_pipe, m_deadline, stop);
    const int status = reap(!bytes);
    if (!bytes)
        throw LoadError("out of time");
    if (status != 0)
        throw LoadError(WIFEXITED(status) && WEXITSTATUS(status) == Threw ? *bytes : "its layout crashed");
    return std::move(*bytes);
}

int ChildProcess::reap(bool killFirst) {
    const pid_t child = std::exchange(m_child, 0);
    if (killFirst)
        kill(child, SIGKILL);
    int status = -1;
    TEMP_FAILURE_RETRY(waitpid(child, &status, 0));
    return status;
}

} // namespace engine::web
