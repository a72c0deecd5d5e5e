/*
 * Keeps the baked pictures in step with their sources by comparing hashes at two levels. bake()
 * reads the recipes and the index, drops orphans and spreads the chosen recipes over threads. If
 * the hash of all sources still matches, an existing picture is left alone; otherwise
 * bakePicture() expands its document, compares that hash and draws if needed. The threads only
 * read the index and write to separate outcomes, which are merged into it after they have joined.
 * A picture's failure travels as text in its outcome and so does not stop the others.
 */
#include "Bake.h"

#include "BitmapFont.h"
#include "Caption.h"
#include "Expander.h"
#include "Image.h"

#include <fmt/format.h>
#include <fnmatch.h>
#include <libxml/parser.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace baker {
namespace {

constexpr std::string_view IndexName = ".pictures";

/// Raise this when a change to the baker draws the same document differently.
constexpr int RendererVersion = 6;

/// Its row in the index holds the hash of all sources, for as long as every picture is known to match them.
const std::string AllSources = "*";

/// The hash of each baked picture's document, by output path.
using Index = std::map<std::string, std::string>;

struct Outcome {
    std::string hash;
    bool redrawn = false;
    std::string error;
};

// Without an index file the result is empty, so each chosen picture counts as new and is drawn.
Index readIndex(const fs::path& file) {
    Index index;
    if (fs::exists(file))
        for (const Row& row : readTable(file))
            index[row.words.front()] = row.words.back();
    return index;
}

void writeIndex(const fs::path& file, const Index& index) {
    std::string text;
    for (const auto& [output, hash] : index)
        text += fmt::format("{} {}\n", output, hash);
    writeFile(file, text);
}

// Paths are hashed along with contents, so renaming a file counts as a change too. The version at
// the end makes a raised RendererVersion outdate the hash even when no source has changed.
std::string hashSources(const fs::path& root) {
    std::string all;
    for (const fs::path& file : findFiles(root))
        all += file.string() + readFile(file);
    return fmt::format("{:x}-{}", std::hash<std::string>{}(all), RendererVersion);
}

bool isChosen(const Recipe& recipe, const std::vector<std::string>& patterns) {
    return patterns.empty() || std::ranges::any_of(patterns, [&](const std::string& pattern) {
               return fnmatch(pattern.c_str(), recipe.output.c_str(), 0) == 0;
           });
}

// Needs the recipes before they are filtered, or the pictures left out by a pattern would be
// deleted as orphans. Files that the index does not list are not touched.
void removeOrphans(Index& index, const std::vector<Recipe>& recipes, const fs::path& assets) {
    Index orphans = index;
    for (const Recipe& recipe : recipes)
        orphans.erase(recipe.output);
    for (const auto& [output, hash] : orphans) {
        fs::remove(assets / output);
        index.erase(output);
    }
}

void draw(const Recipe& recipe, Element document, const BakeOptions& options) {
    // The font description measures captions by their font and text, which setCaptions() takes
    // away, so it works on the document before that step.
    if (recipe.output.ends_with(".fnt"))
        return writeFile(options.assets / recipe.output, describeBitmapFont(document, recipe));
    setCaptions(document);
    const std::string svg = toXml(document);
    if (!options.svgFolder.empty())
        writeFile((options.svgFolder / recipe.output).replace_extension(".svg"), svg);
    blame(recipe.source, [&] {
        const Image image = Image::render(svg, recipe.width * PixelsPerUnit, recipe.height * PixelsPerUnit);
        (recipe.crop ? image.cropped() : image).save(options.assets / recipe.output);
    });
}

Outcome bakePicture(const Recipe& recipe, Library& library, const Index& index, const BakeOptions& options) try {
    Element document = expand(recipe, library);
    Outcome outcome;
    // The crop flag is hashed separately because cropping happens after rendering, outside the
    // document.
    outcome.hash = fmt::format("{:x}-{:d}-{}", std::hash<std::string>{}(toXml(document)), recipe.crop, RendererVersion);
    const auto known = index.find(recipe.output);
    // The file must exist as well as match, so a deleted picture comes back. An SVG folder forces
    // a redraw, as draw() is what writes the SVG.
    outcome.redrawn = known == index.end() || known->second != outcome.hash ||
                      !fs::exists(options.assets / recipe.output) || !options.svgFolder.empty();
    if (outcome.redrawn)
        draw(recipe, std::move(document), options);
    return outcome;
} catch (const std::exception& error) {
    // No real hash reads "failed", so once this is in the index the next bake tries the picture
    // again.
    return {"failed", false, fmt::format("{} (in {})", error.what(), recipe.output)};
}

void inParallel(std::size_t count, unsigned jobs, auto work) {
    // The shared counter gives each index to exactly one thread. The threads join as the vector is
    // destroyed, so all work is done when the function returns. An exception that left `work`
    // would end the program.
    std::atomic<std::size_t> next = 0;
    std::vector<std::jthread> threads(jobs > 0 ? jobs : std::max(1U, std::thread::hardware_concurrency()));
    for (std::jthread& thread : threads) {
        thread = std::jthread([&] {
            for (std::size_t i = next++; i < count; i = next++)
                work(i);
        });
    }
}

} // namespace

BakeReport bake(const BakeOptions& options) {
    xmlInitParser(); // Must come before any thread parses.
    Library library(options.sources);
    std::vector<Recipe> recipes = readRecipes(options.sources, library.palette());
    Index index = readIndex(options.assets / IndexName);
    const std::string sources = hashSources(options.sources);
    // A missing row is created empty here and matches no hash, so a first bake counts as changed.
    const bool unchanged = index[AllSources] == sources && options.svgFolder.empty();
    // This row is no picture: removeOrphans() would take it for one. Leaving it out also means
    // that it is written again only if the end of this bake can vouch for it.
    index.erase(AllSources);
    if (options.only.empty())
        removeOrphans(index, recipes, options.assets);
    std::erase_if(recipes, [&](const Recipe& recipe) { return !isChosen(recipe, options.only); });
    if (recipes.empty() && !options.only.empty())
        throw SourceError("no picture matches");

    std::vector<Outcome> outcomes(recipes.size());
    // Nothing changes the index while the threads run. at() needs a row for the picture, which
    // `unchanged` promises, since the row for all sources is written only after a bake without
    // errors.
    inParallel(recipes.size(), options.jobs, [&](std::size_t i) {
        // Even expanding every picture takes seconds, and the bake runs before each launch.
        if (const std::string& output = recipes[i].output; unchanged && fs::exists(options.assets / output))
            outcomes[i].hash = index.at(output);
        else
            outcomes[i] = bakePicture(recipes[i], library, index, options);
    });

    BakeReport report;
    for (std::size_t i = 0; i < recipes.size(); ++i) {
        index[recipes[i].output] = outcomes[i].hash;
        report.pictures.push_back(recipes[i].output);
        report.redrawn += outcomes[i].redrawn;
        if (!outcomes[i].error.empty())
            report.errors.push_back(outcomes[i].error);
    }
    // A partial bake after a source change says nothing about the pictures it skipped, so it must
    // not record the new hash. If the sources were unchanged to begin with, the old statement
    // still holds for the rest.
    if (report.errors.empty() && (unchanged || options.only.empty()))
        index[AllSources] = sources;
    writeIndex(options.assets / IndexName, index);
    return report;
}

} // namespace baker
