#pragma once

#include <cstdio>
#include <string>

namespace bench {

/// Another program, running until this object ends it.
class Program {
public:
    /// Takes a shell command.
    explicit Program(const std::string& command);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();

    /// The next line that it prints, on either stream. Throws when it has ended.
    std::string nextLine();
    void waitForFirstFrame();
    /// Asks it to end, and answers with the last line that it prints.
    std::string finish();
    /// The processor time that all its threads have used.
    double processorSeconds() const;

private:
    std::FILE* m_output;
    int m_id;
};

} // namespace bench
