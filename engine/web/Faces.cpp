/*
 * Chooses which font files draw a piece of text, and turns lengths that depend on a face into
 * pixels. faceStyle reduces a font request to three flags, and facesFor ranks the files against
 * them. lengthsInFaceUnits asks the painter for the metrics of the fonts that the element and its
 * parent hold, so those must be set before the call, and has inPixels rewrite the values.
 */
#include "engine/web/Faces.h"

#include "engine/web/Markup.h"
#include "engine/web/PagePainter.h"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <span>

namespace engine::web {
namespace {

/// Monospace families, and others that pages name without a generic one after them.
constexpr std::string_view Monospace[] = {"monospace",        "ui-monospace",    "courier",         "courier new",
                                          "consolas",         "menlo",           "monaco",          "lucida console",
                                          "dejavu sans mono", "liberation mono", "source code pro", "ubuntu mono",
                                          "sfmono-regular"};
// These end the search through a font-family list without asking for monospace, so a monospace
// name that comes after one of them has no effect.
constexpr std::string_view OtherGeneric[] = {"serif",    "sans-serif", "cursive",  "fantasy",       "system-ui",
                                             "ui-serif", "ui-rounded", "fangsong", "ui-sans-serif", "-apple-system"};

/// Lengths that litehtml reads from these properties once it has taken the shorthands apart.
constexpr const char* Lengths[] = {"width",
                                   "height",
                                   "min-width",
                                   "min-height",
                                   "max-width",
                                   "max-height",
                                   "margin-top",
                                   "margin-right",
                                   "margin-bottom",
                                   "margin-left",
                                   "padding-top",
                                   "padding-right",
                                   "padding-bottom",
                                   "padding-left",
                                   "border-top-width",
                                   "border-right-width",
                                   "border-bottom-width",
                                   "border-left-width",
                                   "top",
                                   "right",
                                   "bottom",
                                   "left",
                                   "text-indent",
                                   "line-height",
                                   "vertical-align",
                                   "letter-spacing",
                                   "word-spacing",
                                   "background-position",
                                   "-litehtml-border-spacing-x",
                                   "-litehtml-border-spacing-y"};

constexpr double MaxPixels = 1e9;

bool among(std::span<const std::string_view> names, std::string_view name) {
    return std::ranges::find(names, name) != names.end();
}

/// The value with each length in ex or ch given in pixels, or nothing when it has none.
std::optional<std::string> inPixels(std::string_view value, const FaceMetrics& metrics) {
    std::string result;
    bool changed = false;
    const char* const end = value.data() + value.size();
    for (std::size_t at = 0; at < value.size();) {
        // A number counts only where a word starts, so the digits in a name such as "a2ex" stay as
        // they are. So does the rest of a number that is being copied: in "12em" the 2 follows a 1
        // and is not read again.
        const bool wordStarts =
            at == 0 || std::string_view(" \t\r\n\f,(").find(value[at - 1]) != std::string_view::npos;
        double amount = 0;
        // from_chars takes a minus sign but no plus, so a plus is stepped over first.
        const char* first = value.data() + at + (value[at] == '+' ? 1 : 0);
        const auto [rest, error] = wordStarts ? std::from_chars(first, end, amount)
                                              : std::from_chars_result{first, std::errc::invalid_argument};
        // When no number is read, rest is where the reading began, so this view is valid in both
        // cases.
        const std::string_view after(rest, static_cast<std::size_t>(end - rest));
        const std::string unit = lowerCase(after.substr(0, 2));
        // from_chars also accepts "inf" and "nan", which isfinite turns away. In "1ex" the e is
        // not taken for an exponent, as no digits follow it. A letter or digit after the unit
        // makes it part of a longer word.
        if (error == std::errc() && std::isfinite(amount) && (unit == "ex" || unit == "ch") &&
            (after.size() == 2 || !std::isalnum(static_cast<unsigned char>(after[2])))) {
            // Bounded, so that a hostile length stays a number that litehtml can hold.
            const double pixels = amount * (unit == "ex" ? metrics.xHeight : metrics.zeroWidth);
            result += fmt::format("{:.2f}px", std::clamp(pixels, -MaxPixels, MaxPixels));
            // Steps over the number and its two-letter unit. With an x-height of 8, "0 1.5ex"
            // becomes "0 12.00px".
            at = static_cast<std::size_t>(rest - value.data()) + 2;
            changed = true;
        } else {
            result += value[at++];
        }
    }
    return changed ? std::optional(result) : std::nullopt;
}

} // namespace

FaceStyle faceStyle(std::string_view families, int weight, bool italic) {
    FaceStyle style{.bold = weight >= 600, .italic = italic};
    // The list is walked once even when it is empty; the empty name matches neither table. After
    // the last family, at is one past the size and the loop ends.
    for (std::size_t at = 0; at <= families.size();) {
        const std::size_t comma = std::min(families.find(',', at), families.size());
        const std::string family = lowerCase(trimmed(families.substr(at, comma - at), " \t\r\n\f\"'"));
        at = comma + 1;
        if (among(Monospace, family)) {
            style.monospace = true;
            break;
        }
        if (among(OtherGeneric, family))
            break;
    }
    return style;
}

std::vector<std::size_t> facesFor(const std::vector<Face>& faces, const FaceStyle& style) {
    // A mismatch in one trait outweighs both lesser ones together. For proportional text in bold
    // italic, a regular face is 3 away, a bold one 2 and an italic one 1, so the italic is taken.
    const auto distance = [&](const Face& face) {
        return (face.monospace != style.monospace) * 4 + (face.italic != style.italic) * 2 + (face.bold != style.bold);
    };
    // One more than the greatest distance, which is 7, so the first face replaces it. Without
    // faces the result is empty.
    int nearest = 8;
    for (const Face& face : faces)
        nearest = std::min(nearest, distance(face));
    std::vector<std::size_t> chosen;
    // Faces that tie are all kept, in the order of the list, so that order settles which is tried
    // first.
    for (std::size_t i = 0; i < faces.size(); ++i)
        if (distance(faces[i]) == nearest)
            chosen.push_back(i);
    return chosen;
}

// The header's extern declaration gives this external linkage; a constant at namespace scope would
// otherwise be visible in this file alone.
const char* const FaceStyleSheet = R"(
    b, strong { font-weight: bolder }
    th, h1, h2, h3, h4, h5, h6 { font-weight: bold }
    i, em, cite, var, dfn, address { font-style: italic }
    pre, code, kbd, samp, tt, listing, xmp, plaintext { font-family: monospace }
)";

std::string lengthsInFaceUnits(litehtml::element& element, const PagePainter& painter) {
    std::string styles;
    const auto add = [&](const char* name, const std::optional<FaceMetrics>& metrics) {
        // The false asks for the element's own value, not an inherited one, which would be
        // measured in the wrong face.
        const char* value = element.get_style_property(name, false, nullptr);
        const auto pixels = value && metrics ? inPixels(value, *metrics) : std::nullopt;
        // Marked as important so that the pixels win over the ordinary declaration they were read
        // from.
        if (pixels)
            styles += fmt::format("{}: {} !important;", name, *pixels);
    };
    // A font size is that of the parent's face.
    const auto parent = element.parent();
    add("font-size", painter.metrics(parent ? parent->get_font() : 0));
    const auto own = painter.metrics(element.get_font());
    for (const char* name : Lengths)
        add(name, own);
    return styles;
}

} // namespace engine::web
