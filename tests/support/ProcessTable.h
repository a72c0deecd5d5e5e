#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

/// A process as /proc tells it.
struct ProcessEntry {
    pid_t id = 0;
    pid_t parent = 0;
    pid_t group = 0;
    /// 'Z' for one that has ended and waits to be reaped.
    char state = 0;
    /// Cut at 15 characters.
    std::string name;
};
std::vector<ProcessEntry> processes();

/// The processes whose parent is this one, all the way down.
std::vector<ProcessEntry> descendants(pid_t root);

/// The process group of the browser program that this process has started and not reaped; 0 for none.
pid_t browserGroup();
/// The processes in that group.
std::vector<ProcessEntry> processesOfGroup(pid_t group);

} // namespace testing_support
