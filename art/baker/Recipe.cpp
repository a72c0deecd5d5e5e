/*
 * Turns the rows of the recipe tables into one Recipe for each output picture. Braces in the
 * output path are expanded first, and the choices made there become variables for the row's
 * parameters and source. A localised row is then repeated for each language, and once all the
 * tables are read, two recipes with the same output are an error.
 */
#include "Recipe.h"

#include <fmt/format.h>

#include <algorithm>
#include <span>

namespace baker {
namespace {

/// One of the paths that a pattern with braces stands for, and the choices that led to it.
struct Variant {
    std::string path;
    Variables choices;
};

/// "1..3" or "a,b,c"; an alternative may be empty.
std::vector<std::string> alternatives(const std::string& list) {
    std::vector<std::string> values;
    // Both ends count: "1..3" gives 1, 2 and 3. A range that runs down, such as "3..1", gives no
    // values, and so its row makes no pictures.
    if (const auto dots = list.find(".."); dots != list.npos) {
        for (double n = toNumber(list.substr(0, dots)); n <= toNumber(list.substr(dots + 2)); ++n)
            values.push_back(toText(n));
        return values;
    }
    // Starting with one empty value keeps empty alternatives: ",b" gives "" and "b".
    values.emplace_back();
    for (const char c : list) {
        if (c == ',')
            values.emplace_back();
        else
            values.back() += c;
    }
    return values;
}

// Replaces the first brace group and recurses for the rest, so the leftmost group changes slowest:
// "{a=1,2}{b=x,y}" gives 1x, 1y, 2x, 2y.
void expandBraces(const Variant& pattern, std::vector<Variant>& variants) {
    const auto open = pattern.path.find('{');
    if (open == std::string::npos)
        return variants.push_back(pattern);
    const auto close = pattern.path.find('}', open);
    if (close == std::string::npos)
        throw SourceError("a brace is not closed");
    const auto [name, list] = splitAssignment(pattern.path.substr(open + 1, close - open - 1));
    for (const std::string& value : alternatives(list)) {
        Variant variant = pattern;
        variant.path.replace(open, close - open + 1, value);
        variant.choices[name] = value;
        expandBraces(variant, variants);
    }
}

Recipe makeRecipe(const Row& row, const Variant& variant, const fs::path& folder, const Scope& palette) {
    Recipe recipe{.output = variant.path, .where = row.where};
    Scope scope{&palette, variant.choices};
    // Fresh dice for each recipe, so its random values do not depend on the recipes before it, and
    // all languages of a picture get the same ones.
    Dice dice;
    for (const std::string& word : std::span(row.words).subspan(3)) {
        if (word == "crop") {
            recipe.crop = true;
        } else if (word != "localised") {
            const auto [name, value] = splitAssignment(word);
            // A value sees the brace choices, the palette and the parameters to its left, so the
            // order of words counts. It is worked out before its own name is stored, so it can
            // still read an outer variable of that name.
            scope.variables[name] = substitute(value, scope, dice);
        }
    }
    const auto size = split(row.words[1], "x");
    if (size.size() != 2)
        throw SourceError("a size is written WIDTHxHEIGHT");
    recipe.width = static_cast<int>(toNumber(size[0]));
    recipe.height = static_cast<int>(toNumber(size[1]));
    // The source may use any parameter, so it is substituted after the loop and before the
    // variables are moved away.
    recipe.source = (folder / substitute(row.words[2], scope, dice)).lexically_normal();
    recipe.parameters = std::move(scope.variables);
    return recipe;
}

void addRow(const Row& row, const fs::path& folder, const Scope& palette, std::vector<Recipe>& recipes) {
    if (row.words.size() < 3)
        throw SourceError("expected an output path, a size and a source");
    const bool localised = std::ranges::count(row.words, "localised") > 0;
    std::vector<Variant> variants;
    expandBraces({row.words[0], {}}, variants);
    for (const Language& language : std::span(Languages).first(localised ? Languages.size() : 1)) {
        for (const Variant& variant : variants) {
            Recipe& recipe = recipes.emplace_back(makeRecipe(row, variant, folder, palette));
            recipe.output.insert(0, language.folder);
            recipe.language = language.code;
        }
    }
}

} // namespace

std::vector<Recipe> readRecipes(const fs::path& root, const Scope& palette) {
    std::vector<Recipe> recipes;
    for (const fs::path& file : findFiles(root, ".recipes"))
        for (const Row& row : readTable(file))
            blame(row.where, [&] { addRow(row, file.parent_path(), palette, recipes); });

    // The keys are views into the recipes' own strings, so this map can be filled only once the
    // vector has stopped growing.
    std::map<std::string_view, std::string_view> makers;
    for (const Recipe& recipe : recipes)
        if (const auto [other, isNew] = makers.emplace(recipe.output, recipe.where); !isNew)
            throw LocatedError(fmt::format("{}: {} is already made by {}", recipe.where, recipe.output, other->second));
    return recipes;
}

} // namespace baker
