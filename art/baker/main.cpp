/*
 * Takes the command line, hands it to the baker and turns the outcome into an exit code. The
 * options start from the compiled-in art and asset folders, and the parser writes straight into
 * the structs that bake and the contact sheet then read. The sheet needs the finished pictures, so
 * it comes last and only after a bake without errors.
 */
#include "Bake.h"
#include "ContactSheet.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <span>

namespace {

constexpr std::size_t MostErrorsShown = 12;

bool printReport(const baker::BakeReport& report) {
    // first() must not be asked for more than the span holds, hence the min. With 30 errors 12 are
    // printed, and the summary still counts 30.
    for (const std::string& error : std::span(report.errors).first(std::min(report.errors.size(), MostErrorsShown)))
        fmt::print(stderr, "{}\n", error);
    fmt::print("{} pictures: {} redrawn, {} failed\n", report.pictures.size(), report.redrawn, report.errors.size());
    return report.errors.empty();
}

} // namespace

int main(int argc, char** argv) try {
    baker::BakeOptions options{.sources = ART_SOURCES, .assets = ART_ASSETS};
    baker::SheetStyle style;
    std::string sheet;

    CLI::App app("Bakes the pictures of Velmora from their SVG sources.");
    app.add_option("patterns", options.only, "Bake only these outputs, e.g. 'character/char0_*'");
    app.add_option("--sources", options.sources, "The art folder");
    app.add_option("--assets", options.assets, "Where the pictures go");
    app.add_option("--svg", options.svgFolder, "Also write each picture to this folder as plain SVG");
    app.add_option("-j,--jobs", options.jobs, "Threads (default: one for each core)");
    app.add_option("--sheet", sheet, "Write a labelled contact sheet of the chosen pictures to this PNG");
    app.add_option("--zoom", style.zoom, "Scale of the pictures on the sheet")->check(CLI::PositiveNumber);
    app.add_option("--width", style.width, "Width of the sheet in pixels")->check(CLI::PositiveNumber);
    app.add_option("--background", style.background, "Colour of the sheet, e.g. '#000'");
    CLI11_PARSE(app, argc, argv);

    const baker::BakeReport report = baker::bake(options);
    // One failed picture is enough to end the run here, before a sheet is drawn from an incomplete
    // set.
    if (!printReport(report))
        return EXIT_FAILURE;
    if (!sheet.empty())
        baker::writeContactSheet(sheet, options.assets, report.pictures, style);
    return EXIT_SUCCESS;
} catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return EXIT_FAILURE;
}
