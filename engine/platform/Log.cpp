/*
 * Sends lines to a sink or to standard error, under one lock that also guards the lines already
 * said.
 */
#include "engine/platform/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>

namespace engine::log {
namespace {

std::atomic<bool> isVerbose = false;
// Recursive, because `warnOnce` calls `write` while holding it, and a sink may log in turn.
std::recursive_mutex mutex;
Sink currentSink;
std::set<std::string> alreadySaid;

} // namespace

void setVerbose(bool verbose) {
    isVerbose = verbose;
}
bool verbose() {
    return isVerbose;
}

void setSink(Sink sink) {
    const std::lock_guard lock(mutex);
    currentSink = std::move(sink);
    // A new sink has seen none of the warnings, so each may be said again.
    alreadySaid.clear();
}

void write(Level level, const std::string& line) {
    const std::lock_guard lock(mutex);
    if (currentSink)
        currentSink(level, line);
    else
        std::fprintf(stderr, "%s\n", line.c_str()); // unlike fmt::print, it does not throw on a full disk
}

void warnOnce(const std::string& line) {
    const std::lock_guard lock(mutex);
    if (alreadySaid.insert(line).second)
        write(Level::Warning, line);
}

} // namespace engine::log
