#pragma once

#include <optional>
#include <string>

namespace engine {

/// The whole of a file, or nothing when it cannot be read. Like every file that the game opens, it is opened
/// close-on-exec: files are read on other threads too, and a program that the game starts meanwhile would keep it.
std::optional<std::string> fileContents(const std::string& file);

} // namespace engine
