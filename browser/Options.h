#pragma once

#include "engine/web/Face.h"

#include <optional>
#include <string>
#include <vector>

namespace browser {

struct ViewSize {
    int width = 0;
    int height = 0;
    double scale = 1;
};

struct Options {
    std::string assets;
    std::string language = "en";
    ViewSize size{960, 492, 1};
    int timeLimitMs = 12000;
    int memoryLimitMb = 0;
    std::vector<engine::web::Face> fonts;
};

/// Null, with the reason in `error`, for options that the program cannot run with.
std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& error);

/// Sizes that no screen has are refused, so that a frame's bytes stay far from overflowing.
bool sensibleSize(const ViewSize& size);

/// As the game names it in `--font PATH:bold:italic:...`.
engine::web::Face parseFontFace(const std::string& text);

} // namespace browser
