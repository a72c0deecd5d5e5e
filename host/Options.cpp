/*
 * Parses the command line into options, or prints help or a complaint and gives an exit status
 * instead. Status 0 follows a request for help, and 2 a usage error, whose text goes to the error
 * stream.
 */
#include "host/Options.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace host {
namespace {

constexpr int WrongUsage = 2;
constexpr int SmallestSide = 160;
constexpr int LargestSide = 8192;

// CLI11 takes an empty answer as a pass and any other text as the complaint to print.
std::string checkServer(const std::string& url) {
    return url.starts_with("http://") || url.starts_with("https://") ? "" : "must start with http:// or https://";
}

} // namespace

std::variant<Options, int> parseOptions(int argc, const char* const* argv) {
    Options options;
    std::vector<int> size;

    CLI::App app("Velmora, a card-battle RPG. The mouse is your finger; Escape goes back.", "velmora");
    // 1024x768 splits at the x into two numbers, each checked against the range by itself, so
    // 1024x100 is refused.
    app.add_option("--size", size, "The window's size (default 1280x720)")
        ->delimiter('x')
        ->expected(2)
        ->option_text("WxH")
        ->check(CLI::Range(SmallestSide, LargestSide));
    app.add_option("--news-server", options.newsServer, "Fetch the news page from this server")
        ->option_text("URL")
        ->check(checkServer);
    app.add_flag("--verbose", options.verbose, "Print debug lines");
    try {
        // A call for help is itself a kind of ParseError, so its handler has to stand first.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& error) {
        std::cerr << "velmora: " << error.what() << "\n\n" << app.help();
        return WrongUsage;
    }
    // Stays empty unless the option was given, and then holds exactly two numbers.
    if (!size.empty())
        options.windowSize = {static_cast<float>(size.at(0)), static_cast<float>(size.at(1))};
    return options;
}

} // namespace host
