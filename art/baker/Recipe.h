#pragma once

#include "Files.h"
#include "Formula.h"

#include <array>

namespace baker {

/// Sizes are given in art units; files hold this many pixels for each.
constexpr int PixelsPerUnit = 2;

struct Language {
    std::string_view code;
    std::string_view folder;
};

/// In the order of the columns of a caption table.
constexpr std::array<Language, 3> Languages{{{"en", ""}, {"ko", "png_kor/"}, {"ja", "png_jpn/"}}};

/// How one output picture is made.
struct Recipe {
    std::string output;
    int width = 0;
    int height = 0;
    fs::path source{};
    Variables parameters{};
    std::string_view language = Languages[0].code;
    bool crop = false;
    std::string where{};
};

/// Every picture named by the *.recipes files below `root`, in the order written.
std::vector<Recipe> readRecipes(const fs::path& root, const Scope& palette);

} // namespace baker
