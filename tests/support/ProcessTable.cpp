/*
 * Turns Linux's /proc into a list of entries, which the other functions filter by parent or by
 * group. Each call takes a new snapshot, so two calls may differ while processes start and end.
 */
#include "tests/support/ProcessTable.h"

#include "engine/web/BrowserLink.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

namespace testing_support {

std::vector<ProcessEntry> processes() {
    std::vector<ProcessEntry> all;
    std::error_code ignored; // processes come and go
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // "pid (name) state ppid pgrp ...", where the name may hold spaces and parentheses.
        // Read at one go: the process may end meanwhile, which a stream would throw for.
        std::string stat(512, '\0');
        const int file = open((entry.path() / "stat").c_str(), O_RDONLY | O_CLOEXEC);
        const ssize_t length = file >= 0 ? read(file, stat.data(), stat.size()) : -1;
        if (file >= 0)
            close(file);
        // A failed read leaves an empty string, which has no parentheses and is skipped below.
        stat.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
        const std::size_t open = stat.find('(');
        // The last parenthesis ends the name: "7 (a) b) S 1 7" gives the name "a) b", state S,
        // parent 1 and group 7.
        const std::size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        ProcessEntry process{.name = stat.substr(open + 1, close - open - 1)};
        std::istringstream(stat.substr(0, open)) >> process.id;
        std::istringstream(stat.substr(close + 1)) >> process.state >> process.parent >> process.group;
        all.push_back(process);
    }
    return all;
}

std::vector<ProcessEntry> descendants(pid_t root) {
    const std::vector<ProcessEntry> all = processes();
    std::vector<ProcessEntry> found;
    // A queue that grows while it is walked, so children come before grandchildren. The loop goes
    // by index because push_back may move the elements. The root itself is not in the result.
    std::vector<pid_t> parents{root};
    for (std::size_t i = 0; i < parents.size(); ++i)
        for (const ProcessEntry& process : all)
            if (process.parent == parents[i]) {
                found.push_back(process);
                parents.push_back(process.id);
            }
    return found;
}

pid_t browserGroup() {
    // The browser leads its own group, which tells it from other children of the same name.
    for (const ProcessEntry& process : processes())
        if (process.parent == getpid() && process.id == process.group && process.name == engine::web::BrowserProgram)
            return process.group;
    return 0;
}

std::vector<ProcessEntry> processesOfGroup(pid_t group) {
    std::vector<ProcessEntry> members;
    // Group 0 is the answer of `browserGroup` for none, and kernel threads carry it too, so it
    // must match nothing.
    for (const ProcessEntry& process : processes())
        if (group != 0 && process.group == group)
            members.push_back(process);
    return members;
}

} // namespace testing_support
