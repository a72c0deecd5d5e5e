#pragma once

#include <fmt/core.h>

#include <functional>
#include <string>

namespace engine::log {

enum class Level { Debug, Warning };

/// Debug lines are dropped unless the log is verbose.
void setVerbose(bool verbose);
bool verbose();

/// An empty sink is the standard error stream. It may be called from any thread, one at a time.
using Sink = std::function<void(Level, const std::string& line)>;
void setSink(Sink sink);

void write(Level level, const std::string& line);
/// Says it only the first time.
void warnOnce(const std::string& line);

template <class... Args>
void debug(fmt::format_string<Args...> format, Args&&... args) {
    if (verbose())
        write(Level::Debug, fmt::format(format, std::forward<Args>(args)...));
}

template <class... Args>
void warning(fmt::format_string<Args...> format, Args&&... args) {
    write(Level::Warning, fmt::format(format, std::forward<Args>(args)...));
}

} // namespace engine::log
