#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

/// A child process that never outlives this object. Its standard input, output and error all lead here.
class Process {
public:
    /// Runs the function in a copy of this process, which must have no other thread and no database open.
    explicit Process(const std::function<void()>& work);
    /// Runs a program with these changes to the environment. An empty value removes the variable.
    Process(const std::vector<std::string>& command, const std::map<std::string, std::string>& environment);
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    pid_t id() const { return m_id; }
    void write(const std::string& text) const;
    /// Reads on, from the end of the last match, until this text comes. False when the output or the time ends first.
    bool awaitOutput(const std::string& text, double seconds = PATIENCE);
    /// All that has been read so far.
    const std::string& output() const { return m_output; }

    /// The exit status, as a shell gives it. A process that does not end in time is killed.
    int awaitExit();
    /// Sends the signal and waits for the end.
    int kill(int signal);
    /// Holds the process still, so that it cannot change anything, until it resumes.
    void stop();
    void resume() const;

    /// Only a failing test waits this long, so it can be generous to a busy machine.
    static constexpr double PATIENCE = 120;

private:
    /// Reads more output; false when none came in time, or none can come.
    bool read(double seconds);

    pid_t m_id = 0;
    int m_socket = -1;
    std::string m_output;
    std::size_t m_matched = 0;
    std::optional<int> m_status;
};

/// Asks, in real time, until the answer is yes, and says whether it came in time.
bool eventually(const std::function<bool()>& condition, double seconds = Process::PATIENCE);

} // namespace testing_support
