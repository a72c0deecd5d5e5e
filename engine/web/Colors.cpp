/*
 * Reads a CSS colour from text and writes one back in a form that litehtml takes. `readColor`
 * trims and lowers the text once, then passes it on by its form: hex digits after a `#`, a
 * function when it has a parenthesis, else a name. A function's inside is first cut into
 * `Component`s, whose units are judged only later, by `rgb`, `hsl` and their helpers, since the
 * same unit may fit one argument and not another. Text that does not parse comes back as an empty
 * optional through each of these steps. Channels and alpha are worked out as shares from 0 to 1
 * and become bytes in `toByte`.
 */
#include "engine/web/Colors.h"

#include "engine/web/Markup.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <vector>

namespace engine::web {
namespace {

// `rgb` holds red, green and blue from the high byte down and no alpha, so a colour taken from the
// table is opaque.
struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;
};

/// Sorted by name. litehtml's own list lacks some of these and has others wrong.
constexpr std::array<NamedColor, 148> NamedColors{{
    {"aliceblue", 0xf0f8ff},
    {"antiquewhite", 0xfaebd7},
    {"aqua", 0x00ffff},
    {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff},
    {"beige", 0xf5f5dc},
    {"bisque", 0xffe4c4},
    {"black", 0x000000},
    {"blanchedalmond", 0xffebcd},
    {"blue", 0x0000ff},
    {"blueviolet", 0x8a2be2},
    {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887},
    {"cadetblue", 0x5f9ea0},
    {"chartreuse", 0x7fff00},
    {"chocolate", 0xd2691e},
    {"coral", 0xff7f50},
    {"cornflowerblue", 0x6495ed},
    {"cornsilk", 0xfff8dc},
    {"crimson", 0xdc143c},
    {"cyan", 0x00ffff},
    {"darkblue", 0x00008b},
    {"darkcyan", 0x008b8b},
    {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xa9a9a9},
    {"darkkhaki", 0xbdb76b},
    {"darkmagenta", 0x8b008b},
    {"darkolivegreen", 0x556b2f},
    {"darkorange", 0xff8c00},
    {"darkorchid", 0x9932cc},
    {"darkred", 0x8b0000},
    {"darksalmon", 0xe9967a},
    {"darkseagreen", 0x8fbc8f},
    {"darkslateblue", 0x483d8b},
    {"darkslategray", 0x2f4f4f},
    {"darkslategrey", 0x2f4f4f},
    {"darkturquoise", 0x00ced1},
    {"darkviolet", 0x9400d3},
    {"deeppink", 0xff1493},
    {"deepskyblue", 0x00bfff},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1e90ff},
    {"firebrick", 0xb22222},
    {"floralwhite", 0xfffaf0},
    {"forestgreen", 0x228b22},
    {"fuchsia", 0xff00ff},
    {"gainsboro", 0xdcdcdc},
    {"ghostwhite", 0xf8f8ff},
    {"gold", 0xffd700},
    {"goldenrod", 0xdaa520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xadff2f},
    {"grey", 0x808080},
    {"honeydew", 0xf0fff0},
    {"hotpink", 0xff69b4},
    {"indianred", 0xcd5c5c},
    {"indigo", 0x4b0082},
    {"ivory", 0xfffff0},
    {"khaki", 0xf0e68c},
    {"lavender", 0xe6e6fa},
    {"lavenderblush", 0xfff0f5},
    {"lawngreen", 0x7cfc00},
    {"lemonchiffon", 0xfffacd},
    {"lightblue", 0xadd8e6},
    {"lightcoral", 0xf08080},
    {"lightcyan", 0xe0ffff},
    {"lightgoldenrodyellow", 0xfafad2},
    {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90},
    {"lightgrey", 0xd3d3d3},
    {"lightpink", 0xffb6c1},
    {"lightsalmon", 0xffa07a},
    {"lightseagreen", 0x20b2aa},
    {"lightskyblue", 0x87cefa},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xb0c4de},
    {"lightyellow", 0xffffe0},
    {"lime", 0x00ff00},
    {"limegreen", 0x32cd32},
    {"linen", 0xfaf0e6},
    {"magenta", 0xff00ff},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66cdaa},
    {"mediumblue", 0x0000cd},
    {"mediumorchid", 0xba55d3},
    {"mediumpurple", 0x9370db},
    {"mediumseagreen", 0x3cb371},
    {"mediumslateblue", 0x7b68ee},
    {"mediumspringgreen", 0x00fa9a},
    {"mediumturquoise", 0x48d1cc},
    {"mediumvioletred", 0xc71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xf5fffa},
    {"mistyrose", 0xffe4e1},
    {"moccasin", 0xffe4b5},
    {"navajowhite", 0xffdead},
    {"navy", 0x000080},
    {"oldlace", 0xfdf5e6},
    {"olive", 0x808000},
    {"olivedrab", 0x6b8e23},
    {"orange", 0xffa500},
    {"orangered", 0xff4500},
    {"orchid", 0xda70d6},
    {"palegoldenrod", 0xeee8aa},
    {"palegreen", 0x98fb98},
    {"paleturquoise", 0xafeeee},
    {"palevioletred", 0xdb7093},
    {"papayawhip", 0xffefd5},
    {"peachpuff", 0xffdab9},
    {"peru", 0xcd853f},
    {"pink", 0xffc0cb},
    {"plum", 0xdda0dd},
    {"powderblue", 0xb0e0e6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xff0000},
    {"rosybrown", 0xbc8f8f},
    {"royalblue", 0x4169e1},
    {"saddlebrown", 0x8b4513},
    {"salmon", 0xfa8072},
    {"sandybrown", 0xf4a460},
    {"seagreen", 0x2e8b57},
    {"seashell", 0xfff5ee},
    {"sienna", 0xa0522d},
    {"silver", 0xc0c0c0},
    {"skyblue", 0x87ceeb},
    {"slateblue", 0x6a5acd},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xfffafa},
    {"springgreen", 0x00ff7f},
    {"steelblue", 0x4682b4},
    {"tan", 0xd2b48c},
    {"teal", 0x008080},
    {"thistle", 0xd8bfd8},
    {"tomato", 0xff6347},
    {"turquoise", 0x40e0d0},
    {"violet", 0xee82ee},
    {"wheat", 0xf5deb3},
    {"white", 0xffffff},
    {"whitesmoke", 0xf5f5f5},
    {"yellow", 0xffff00},
    {"yellowgreen", 0x9acd32},
}};

// The searches that must also stop at a slash spell out this same set with '/' added, so a change
// here belongs there too.
constexpr std::string_view Spaces = " \t\r\n\f";

// The casts keep the low eight bits of each shift, so 0xff8800 gives 0xff, 0x88 and 0x00, and
// anything above the low 24 bits is dropped.
Rgba fromRgb(std::uint32_t rgb, std::uint8_t alpha = 255) {
    return {static_cast<std::uint8_t>(rgb >> 16U), static_cast<std::uint8_t>(rgb >> 8U), static_cast<std::uint8_t>(rgb),
            alpha};
}

// Shares outside 0 to 1 go to the nearer end, which is how rgb(300, 0, 0) comes to mean 255 for
// red. Halves round up: 0.5 is 127.5 and becomes 128.
std::uint8_t toByte(double share) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(share, 0.0, 1.0) * 255));
}

// Expects lower case, as the comparison is exact. `transparent` is answered apart because the
// table has no place for an alpha.
std::optional<Rgba> named(std::string_view name) {
    if (name == "transparent")
        return Rgba{0, 0, 0, 0};
    // A binary search, so a name put into the table out of order could be missed or hide others.
    // It stops at the first name that is not less than the one sought, "blue" for "blu", hence the
    // comparison that follows.
    const auto found = std::ranges::lower_bound(NamedColors, name, {}, &NamedColor::name);
    return found != NamedColors.end() && found->name == name ? std::optional(fromRgb(found->rgb)) : std::nullopt;
}

// Takes the digits without their `#`. Only the four lengths of CSS pass, and eight digits just
// fill the 32 bits, so the value cannot overflow.
std::optional<Rgba> hex(std::string_view digits) {
    const std::size_t count = digits.size();
    std::uint32_t value = 0;
    // Reading stops at the first sign that is no hex digit; unless that is the very end, as it is
    // not for "12g", the text is refused.
    if ((count != 3 && count != 4 && count != 6 && count != 8) ||
        std::from_chars(digits.data(), digits.data() + count, value, 16).ptr != digits.data() + count)
        return std::nullopt;
    // Short forms repeat each digit: #f80 is #ff8800.
    if (count <= 4) {
        std::uint32_t wide = 0;
        for (std::size_t i = 0; i < count; ++i) {
            // Digits are taken from the left. For f80 the shifts are 8, 4 and 0, and `wide` grows
            // from ff to ff88 to ff8800. Four digits fill all 32 bits in the same way, with the
            // alpha last.
            const std::uint32_t digit = (value >> (4 * (count - 1 - i))) & 0xFU;
            wide = (wide << 8U) | (digit << 4U) | digit;
        }
        value = wide;
    }
    const bool withAlpha = count == 4 || count == 8;
    // Alpha is the lowest byte when there is one: ff880080 parts into ff8800 and an alpha of 0x80.
    return withAlpha ? fromRgb(value >> 8U, static_cast<std::uint8_t>(value)) : fromRgb(value);
}

/// One argument of a colour function: a number, with its unit if it has one, or `none`.
struct Component {
    // The number as written, so 50% is 50 here and is divided by whoever reads it.
    double value = 0;
    // Whatever follows the number, unchecked; a unit that makes no sense is refused by the
    // function that uses it.
    std::string unit{};
    bool none = false;
};

// Parts one argument into number and unit: "-.5turn" gives -0.5 and "turn".
std::optional<Component> component(std::string_view text) {
    if (text == "none")
        return Component{.none = true};
    const bool negative = text.starts_with('-');
    // from_chars takes no plus, so the sign is removed by hand and a minus put back at the end.
    // The check for a digit or a point then also refuses a second sign, as in "+-5".
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    // from_chars would also take "inf" and "nan".
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.'))
        return std::nullopt;
    double value = 0;
    const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return Component{negative ? -value : value, std::string(rest, text.data() + text.size())};
}

/// The arguments between the parentheses: three, and an alpha if there is one. Commas part all of them, or else
/// spaces part the three and a slash the alpha. Only the second way knows `none`.
std::optional<std::vector<Component>> arguments(std::string_view inside) {
    std::vector<std::string> parts;
    const bool commas = inside.find(',') != std::string_view::npos;
    if (commas) {
        // The bound is inclusive so that a comma at the end still yields an empty part: "1,2,"
        // gives "1", "2" and "", and the empty one is refused below.
        for (std::size_t at = 0; at <= inside.size();) {
            const std::size_t end = std::min(inside.find(',', at), inside.size());
            parts.push_back(trimmed(inside.substr(at, end - at)));
            at = end + 1;
        }
        // The parts are trimmed, so a space still in one means two arguments without a comma
        // between them, as in "1 2,3,4".
        if (std::ranges::any_of(parts, [](const std::string& part) {
                return part.empty() || part.find_first_of(" \t\r\n\f/") != std::string::npos || part == "none";
            }))
            return std::nullopt;
    } else {
        const std::size_t slash = inside.find('/');
        // Each word ends at a space or at the slash. Once the next sign is the slash, `at` equals
        // `slash` and the loop ends; without a slash it ends when nothing but spaces is left.
        for (std::size_t at = inside.find_first_not_of(Spaces); at < std::min(slash, inside.size());) {
            const std::size_t end = std::min(inside.find_first_of(" \t\r\n\f/", at), inside.size());
            parts.emplace_back(inside.substr(at, end - at));
            at = inside.find_first_not_of(Spaces, end);
        }
        // Counted before the alpha joins them, or "1 2 / 3" would pass for three channels.
        if (parts.size() != 3)
            return std::nullopt;
        if (slash != std::string_view::npos) {
            const std::string alpha = trimmed(inside.substr(slash + 1));
            if (alpha.empty() || alpha.find_first_of(" \t\r\n\f/") != std::string::npos)
                return std::nullopt;
            parts.push_back(alpha);
        }
    }
    // `rgb` and `hsl` index the first three without looking at the size, and rely on this.
    if (parts.size() != 3 && parts.size() != 4)
        return std::nullopt;
    std::vector<Component> components;
    for (const auto& part : parts) {
        const auto read = component(part);
        if (!read)
            return std::nullopt;
        components.push_back(*read);
    }
    return components;
}

// A missing alpha is opaque, but `none` is fully transparent. The number is not clamped here, as
// `toByte` does that; a unit other than % makes the whole colour unreadable.
std::optional<double> alphaOf(const std::vector<Component>& components) {
    if (components.size() < 4 || components[3].none)
        return components.size() < 4 ? 1.0 : 0.0;
    const Component& alpha = components[3];
    if (alpha.unit.empty())
        return alpha.value;
    return alpha.unit == "%" ? std::optional(alpha.value / 100) : std::nullopt;
}

std::optional<Rgba> rgb(const std::vector<Component>& components, bool commas) {
    std::array<std::uint8_t, 3> channels{};
    for (std::size_t i = 0; i < 3; ++i) {
        const Component& channel = components[i];
        // With commas the three are all numbers or all percentages.
        if ((channel.unit != "" && channel.unit != "%") || (commas && channel.unit != components[0].unit))
            return std::nullopt;
        // A plain number counts out of 255 and a percentage out of 100, so 128 and 50% both end as
        // 128.
        channels[i] = toByte(channel.none ? 0 : channel.unit == "%" ? channel.value / 100 : channel.value / 255);
    }
    const auto alpha = alphaOf(components);
    return alpha ? std::optional(Rgba{channels[0], channels[1], channels[2], toByte(*alpha)}) : std::nullopt;
}

// Angles are not wrapped here: 100grad and 0.25turn are both 90, but 450deg stays 450 until `hsl`
// wraps it.
std::optional<double> degrees(const Component& hue) {
    constexpr double Turn = 360;
    if (hue.none)
        return 0;
    if (hue.unit.empty() || hue.unit == "deg")
        return hue.value;
    if (hue.unit == "grad")
        return hue.value * Turn / 400;
    if (hue.unit == "rad")
        return hue.value * Turn / (2 * std::numbers::pi);
    return hue.unit == "turn" ? std::optional(hue.value * Turn) : std::nullopt;
}

std::optional<Rgba> hsl(const std::vector<Component>& components, bool commas) {
    const auto hue = degrees(components[0]);
    std::array<double, 2> shares{};
    for (std::size_t i = 1; i < 3; ++i) {
        const Component& share = components[i];
        // With commas, saturation and lightness are percentages; without, plain numbers count as such too.
        if (share.unit != "%" && (commas || !share.unit.empty()))
            return std::nullopt;
        // Clamped before the formula rather than after it, since too large a saturation would
        // shift the channels against each other.
        shares[i - 1] = share.none ? 0 : std::clamp(share.value / 100, 0.0, 1.0);
    }
    const auto alpha = alphaOf(components);
    if (!hue || !alpha)
        return std::nullopt;
    const auto [saturation, lightness] = shares;
    // The furthest that a channel may lie from the lightness. It is 0 at a lightness of 0 or 1,
    // which gives black or white whatever the hue.
    const double chroma = saturation * std::min(lightness, 1 - lightness);
    const auto channel = [&](double offset) {
        // The hue as a place on a circle of twelve steps of 30 degrees, moved by the channel's
        // offset. The inner fmod leaves more than -12 steps, so adding 12 keeps the sum positive
        // and `k` from 0 to below 12, for negative hues too.
        const double k = std::fmod(offset + std::fmod(*hue, 360) / 30 + 12, 12);
        // For hsl(120 100% 25%) `chroma` is 0.25. Red has k = 4 and blue k = 8, both with a factor
        // of 1, which gives 0; green has k = 0, a factor of -1 and so 0.5. The colour is 0, 128,
        // 0.
        return toByte(lightness - chroma * std::max(-1.0, std::min({k - 3, 9 - k, 1.0})));
    };
    return Rgba{channel(0), channel(8), channel(4), toByte(*alpha)};
}

std::optional<Rgba> function(std::string_view text) {
    const std::size_t open = text.find('(');
    if (open == std::string_view::npos || !text.ends_with(')'))
        return std::nullopt;
    const std::string_view name = text.substr(0, open);
    // The opening parenthesis and the closing one are two different characters, so the length
    // cannot go below zero; "rgb()" gives an empty inside, which `arguments` refuses.
    const std::string_view inside = text.substr(open + 1, text.size() - open - 2);
    // The same test as in `arguments`, and the two must agree: the comma form has stricter rules
    // for units, which `rgb` and `hsl` apply.
    const bool commas = inside.find(',') != std::string_view::npos;
    const auto components = arguments(inside);
    if (!components)
        return std::nullopt;
    // Both names of a pair take three or four arguments, so rgb() may have an alpha and rgba() may
    // lack one.
    if (name == "rgb" || name == "rgba")
        return rgb(*components, commas);
    if (name == "hsl" || name == "hsla")
        return hsl(*components, commas);
    return std::nullopt;
}

} // namespace

// Lowering the case here is what lets the functions below compare names, units and `none` exactly.
// Empty text ends as a name that the table does not have.
std::optional<Rgba> readColor(std::string_view text) {
    const std::string color = lowerCase(trimmed(text));
    if (color.starts_with('#'))
        return hex(std::string_view(color).substr(1));
    if (color.find('(') != std::string::npos)
        return function(color);
    return named(color);
}

// An alpha of 128 is written as 128.5 / 255, or 0.5039; times 255 that is 128.49, and dropping the
// fraction gives 128 again. Four decimals are enough, as their rounding moves the product by far
// less than the half that was added.
std::string litehtmlColor(Rgba color) {
    if (color.alpha == 255)
        return fmt::format("#{:02x}{:02x}{:02x}", color.red, color.green, color.blue);
    // It drops the fraction of alpha times 255, so the alpha is given a little above its byte. No spaces, so that the
    // colour can stand in an attribute without quotes.
    return fmt::format("rgba({},{},{},{:.4f})", color.red, color.green, color.blue, (color.alpha + 0.5) / 255);
}

} // namespace engine::web
