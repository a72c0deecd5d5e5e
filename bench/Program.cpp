/*
 * Runs a command behind a pipe and measures it from outside. The shell first prints its own
 * process id and then becomes the command through `exec`, so signals and the processor clock reach
 * the program itself.
 */
#include "bench/Program.h"

#include <array>
#include <csignal>
#include <ctime>
#include <stdexcept>

namespace bench {

// `m_output` has to be declared before `m_id`, whose value is read from it.
Program::Program(const std::string& command)
    : m_output(popen(("echo $$; exec " + command + " 2>&1").c_str(), "r")), m_id(std::stoi(nextLine())) {}

Program::~Program() {
    // Harmless after `finish`: until `pclose` collects the program, its id cannot pass to another.
    kill(m_id, SIGTERM);
    pclose(m_output);
}

std::string Program::nextLine() {
    std::array<char, 512> line{};
    if (!m_output || !std::fgets(line.data(), line.size(), m_output))
        throw std::runtime_error("a program under measurement ended early");
    return line.data();
}

void Program::waitForFirstFrame() {
    while (nextLine() != "First frame\n") {
    }
}

std::string Program::finish() {
    kill(m_id, SIGTERM);
    std::string last;
    std::array<char, 512> line{};
    // Reads until the pipe closes, and so waits for the program to end its output.
    while (std::fgets(line.data(), line.size(), m_output))
        last = line.data();
    return last;
}

double Program::processorSeconds() const {
    clockid_t clock{};
    timespec time{};
    if (clock_getcpuclockid(m_id, &clock) != 0 || clock_gettime(clock, &time) != 0)
        throw std::runtime_error("cannot read another program's processor time");
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

} // namespace bench
