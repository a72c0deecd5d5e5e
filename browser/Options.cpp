/*
 * Turns the program's command line into Options, or into one line of error text. parseOptions
 * walks the arguments from left to right, a name and then its values, and stops at the first one
 * it can't take. Numbers go through one strict parser, sizes through sensibleSize and fonts
 * through parseFontFace. An option given twice keeps the later value, while fonts add up in the
 * order given.
 */
#include "browser/Options.h"

#include <charconv>

namespace browser {

using namespace engine;
using namespace engine::web;
namespace {

template <class Number>
std::optional<Number> number(const std::string& text) {
    // The whole text must be the number: "12px" stops from_chars before the end, and an empty text
    // or one out of range sets the error.
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

// The limit holds for the scaled size too: 5000 wide at scale 2 would be 10000 and is refused. A
// scale that is not a number fails the comparisons.
bool sensibleSize(const ViewSize& size) {
    return size.width > 0 && size.height > 0 && size.width <= 8192 && size.height <= 8192 && size.scale >= 0.25 &&
           size.scale <= 4 && size.width * size.scale <= 8192 && size.height * size.scale <= 8192;
}

// Strips marks from the end: "a.ttf:bold:italic" sets italic, then bold, and leaves "a.ttf". The
// first unknown mark ends the loop and stays in the path.
engine::web::Face parseFontFace(const std::string& text) {
    engine::web::Face face;
    std::string path = text;
    // The marks come last; a colon before them belongs to the path.
    for (;;) {
        const std::size_t colon = path.rfind(':');
        if (colon == std::string::npos)
            break;
        const std::string mark = path.substr(colon + 1);
        bool* const flag = mark == "bold"        ? &face.bold
                           : mark == "italic"    ? &face.italic
                           : mark == "monospace" ? &face.monospace
                           : mark == "slanted"   ? &face.slanted
                                                 : nullptr;
        if (!flag)
            break;
        *flag = true;
        path.resize(colon);
    }
    face.path = path;
    return face;
}

std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& error) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        const auto value = [&](std::size_t offset) -> const std::string* {
            return i + offset < arguments.size() ? &arguments[i + offset] : nullptr;
        };
        const std::string* first = value(1);
        if (!first) {
            error = name + " needs a value";
            return std::nullopt;
        }
        if (name == "--assets") {
            options.assets = *first;
        } else if (name == "--language") {
            options.language = *first;
        } else if (name == "--font") {
            options.fonts.push_back(parseFontFace(*first));
        } else if (name == "--time-limit" || name == "--memory-limit") {
            const std::optional<int> n = number<int>(*first);
            if (!n || *n <= 0) {
                error = name + " takes a positive whole number";
                return std::nullopt;
            }
            (name == "--time-limit" ? options.timeLimitMs : options.memoryLimitMb) = *n;
        } else if (name == "--size") {
            const std::string* height = value(2);
            const std::string* scale = value(3);
            const std::optional<int> w = number<int>(*first);
            const std::optional<int> h = height ? number<int>(*height) : std::nullopt;
            const std::optional<double> s = scale ? number<double>(*scale) : std::nullopt;
            // The three are checked before they are read, since a missing or malformed one is null
            // here.
            if (!w || !h || !s || !sensibleSize({*w, *h, *s})) {
                error = "--size takes a width, a height and a scale";
                return std::nullopt;
            }
            options.size = {*w, *h, *s};
            // Skips height and scale; the steps below and in the loop pass the width and the name,
            // four arguments in all.
            i += 2;
        } else {
            error = "unknown option " + name;
            return std::nullopt;
        }
        ++i;
    }
    if (options.assets.empty()) {
        error = "--assets is needed";
        return std::nullopt;
    }
    return options;
}

} // namespace browser
