#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::web {

struct Rgba {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;

    constexpr bool operator==(const Rgba&) const = default;
};

/// A colour as a browser reads it: a name, `transparent`, #rgb, #rgba, #rrggbb, #rrggbbaa, and rgb(), rgba(), hsl()
/// and hsla() with commas or with spaces and a slash. Nothing for what is not one, or for currentColor, which depends
/// on the element.
std::optional<Rgba> readColor(std::string_view text);

/// The colour in a form that litehtml reads aright.
std::string litehtmlColor(Rgba color);

} // namespace engine::web
