/*
 * A colour of three 8-bit channels without alpha; one left unset is white.
 */
#pragma once

#include <cstdint>

namespace engine {

struct Color {
    std::uint8_t red = 255;
    std::uint8_t green = 255;
    std::uint8_t blue = 255;

    constexpr bool operator==(const Color&) const = default;
};

inline constexpr Color White{255, 255, 255};
inline constexpr Color Black{0, 0, 0};

} // namespace engine
