/*
 * Runs a function or a program in a forked child whose standard streams are one end of a socket
 * pair, while the parent keeps the other. Output gathers in `m_output` as `read` takes it, and
 * `awaitOutput` searches it from `m_matched` on. `m_status` is set once the child has been reaped,
 * after which `awaitExit` and `kill` leave its id alone.
 */
#include "tests/support/Process.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <system_error>
#include <thread>

namespace testing_support {
namespace {

constexpr int CANNOT_RUN = 127;
constexpr int KILLED_BY_SIGNAL = 128;

int checked(int result, const char* call) {
    if (result < 0)
        throw std::system_error(errno, std::generic_category(), call);
    return result;
}

/// From what waitpid gives.
int shellStatus(int status) {
    // An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : KILLED_BY_SIGNAL + WTERMSIG(status);
}

double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void execute(std::vector<std::string> command, const std::map<std::string, std::string>& environment) {
    for (const auto& [name, value] : environment) {
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
    // One longer than the command, for the null pointer that must end the list.
    std::vector<char*> arguments(command.size() + 1);
    for (std::size_t i = 0; i < command.size(); ++i)
        arguments[i] = command[i].data();
    // execvp returns only when it fails, so this throws, and `runChild` turns that into a status
    // of 127.
    checked(execvp(arguments.front(), arguments.data()), arguments.front());
}

/// The child must never return into the tests that it was copied from.
[[noreturn]] void runChild(int socket, const std::function<void()>& work) {
    // Covers a parent that dies without running the destructor.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The copies do not inherit close-on-exec, so the streams outlast an exec while the original
    // sockets close.
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        dup2(socket, stream);
    try {
        work();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        _exit(CANNOT_RUN);
    }
    // Unlike exit, this runs none of the exit handlers copied from the parent.
    _exit(0);
}

} // namespace

Process::Process(const std::function<void()>& work) {
    std::array<int, 2> ends{};
    checked(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()), "socketpair");
    // Text still buffered would be copied into the child and could come out twice.
    std::fflush(nullptr);
    m_id = checked(fork(), "fork");
    if (m_id == 0)
        runChild(ends[1], work);
    // While the parent held this end too, `read` could never see the end of the output.
    close(ends[1]);
    m_socket = ends[0];
}

Process::Process(const std::vector<std::string>& command, const std::map<std::string, std::string>& environment)
    : Process([&] { execute(command, environment); }) {}

Process::~Process() {
    kill(SIGTERM);
    close(m_socket);
}

void Process::write(const std::string& text) const {
    send(m_socket, text.data(), text.size(), MSG_NOSIGNAL);
}

bool Process::read(double seconds) {
    pollfd socket{.fd = m_socket, .events = POLLIN, .revents = 0};
    // A negative timeout would make poll wait for ever, so a deadline already past is caught
    // first.
    if (seconds < 0 || poll(&socket, 1, static_cast<int>(seconds * 1000)) <= 0)
        return false;
    std::array<char, 4096> bytes{};
    const ssize_t count = ::read(m_socket, bytes.data(), bytes.size());
    if (count > 0)
        m_output.append(bytes.data(), count);
    return count > 0;
}

bool Process::awaitOutput(const std::string& text, double seconds) {
    // Fixed once, so a child that keeps printing cannot stretch the wait.
    const double deadline = secondsNow() + seconds;
    std::size_t found = 0;
    while ((found = m_output.find(text, m_matched)) == std::string::npos) {
        if (!read(deadline - secondsNow()))
            return false;
    }
    // After "ready" is found at 0 this is 5, so a second wait for "ready" needs a new one.
    m_matched = found + text.size();
    return true;
}

int Process::awaitExit() {
    if (m_status)
        return *m_status;
    const double deadline = secondsNow() + PATIENCE;
    // Keeps emptying the socket, since a child blocked on a full one would never exit.
    while (read(deadline - secondsNow())) {
    }
    // poll counts whole milliseconds and may give up just short of the deadline, hence the second
    // of leeway. An earlier end of the loop means that the output closed.
    if (secondsNow() >= deadline - 1)
        ::kill(m_id, SIGKILL);
    int status = 0;
    waitpid(m_id, &status, 0);
    m_status = shellStatus(status);
    return *m_status;
}

int Process::kill(int signal) {
    if (!m_status)
        ::kill(m_id, signal);
    return awaitExit();
}

void Process::stop() {
    checked(::kill(m_id, SIGSTOP), "kill");
    int status = 0;
    // WUNTRACED also reports a stop, so this returns once the child is really still. If it ended
    // instead, it has been reaped here and its status must be kept.
    checked(waitpid(m_id, &status, WUNTRACED), "waitpid");
    if (!WIFSTOPPED(status))
        m_status = shellStatus(status);
}

void Process::resume() const {
    checked(::kill(m_id, SIGCONT), "kill");
}

bool eventually(const std::function<bool()>& condition, double seconds) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + duration<double>(seconds);
    while (!condition()) {
        if (steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(milliseconds(20));
    }
    return true;
}

} // namespace testing_support
