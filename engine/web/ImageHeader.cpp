/*
 * Picks a reader by a file's leading bytes, or by a root tag for SVG, and has it find the width
 * and height in that format's own layout. The binary readers fetch fields through number, which
 * gives nothing when the file is too short, while PNG leaves this to kept::readHeader and SVG is
 * parsed as text. Whatever a reader finds passes through sized, where the limits of PixelSize are
 * enforced. Nothing is kept between calls.
 */
#include "engine/web/ImageHeader.h"

#include "engine/gfx/KeptPart.h"
#include "engine/web/Markup.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine::web {
namespace {

/// How far into an SVG file its root element may begin.
constexpr std::size_t SvgHeaderBytes = 4096;

/// Bytes in either order; nothing past the end of the file.
std::optional<std::uint64_t> number(std::string_view file, std::size_t at, std::size_t bytes, bool bigEndian) {
    // Subtracting after the first test keeps the check from overflowing, as at + bytes could for a
    // large offset.
    if (at > file.size() || bytes > file.size() - at)
        return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        // Little-endian fields are read from their last byte down: 2C 01 gives 0x01 first, then
        // 0x012C, which is 300.
        const auto byte = static_cast<unsigned char>(file[bigEndian ? at + i : at + bytes - 1 - i]);
        value = value << 8U | byte;
    }
    return value;
}

/// Empty past the end of the file.
std::string_view slice(std::string_view file, std::size_t at, std::size_t count) {
    // substr throws for a start past the end, but clips a count that is too long.
    return at <= file.size() ? file.substr(at, count) : std::string_view();
}

// An empty side counts as out of range, so readers may pass on what number gave unchecked. The
// range is tested while the values are unsigned, before the casts.
std::optional<PixelSize> sized(std::optional<std::uint64_t> width, std::optional<std::uint64_t> height) {
    const auto isSide = [](std::optional<std::uint64_t> side) {
        return side && *side >= 1 && *side <= std::uint64_t{PixelSize::MaxSide};
    };
    if (!isSide(width) || !isSide(height))
        return std::nullopt;
    return PixelSize{static_cast<std::int64_t>(*width), static_cast<std::int64_t>(*height)};
}

std::optional<PixelSize> pngSize(std::string_view file) {
    const auto header = kept::readHeader(file);
    if (!header)
        return std::nullopt;
    // A baked picture is shown whole.
    const auto& [width, height] =
        header->kept ? std::pair(header->kept->width, header->kept->height) : std::pair(header->width, header->height);
    return sized(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
}

/// Past a run of data sub-blocks, each led by its length and the run by an empty one; nothing if the file ends first.
std::optional<std::size_t> pastSubBlocks(std::string_view file, std::size_t at) {
    while (at < file.size()) {
        const auto length = static_cast<unsigned char>(file[at]);
        at += 1 + length;
        if (length == 0)
            return at;
    }
    return std::nullopt;
}

/// The bytes of a colour table that these flags announce.
std::size_t colourTableBytes(std::uint64_t flags) {
    // The top bit says that a table is present, and the low three bits, n, that it has 2^(n+1)
    // colours of three bytes. Flags of 0x87 give 3 << 8, or 768 bytes.
    return (flags & 0x80U) != 0 ? std::size_t{3} << ((flags & 7U) + 1) : 0;
}

/// A decoder makes each frame at its own size, which need not be the logical screen's: every frame counts.
std::optional<PixelSize> gifSize(std::string_view file) {
    auto width = number(file, 6, 2, false);
    auto height = number(file, 8, 2, false);
    const auto flags = number(file, 10, 1, false);
    if (!width || !height || !flags)
        return std::nullopt;
    // Walks the blocks after the screen descriptor and its colour table. A cut or unknown block
    // ends the walk, and the sizes gathered until then still count.
    for (auto at = std::optional<std::size_t>(13 + colourTableBytes(*flags)); at && *at < file.size();) {
        const auto introducer = static_cast<unsigned char>(file[*at]);
        if (introducer == 0x21) {
            // An extension has a label byte after its introducer, then its sub-blocks.
            at = pastSubBlocks(file, *at + 2);
        } else if (introducer == 0x2C) {
            const auto frameWidth = number(file, *at + 5, 2, false);
            const auto frameHeight = number(file, *at + 7, 2, false);
            const auto frameFlags = number(file, *at + 9, 1, false);
            if (!frameWidth || !frameHeight || !frameFlags)
                break;
            // Each side grows by itself, so frames of 10x50 and 40x20 give 40x50.
            width = std::max(*width, *frameWidth);
            height = std::max(*height, *frameHeight);
            // The frame's descriptor takes 10 bytes, then come its own colour table, if any, one
            // byte of code size and the compressed data.
            at = pastSubBlocks(file, *at + 10 + colourTableBytes(*frameFlags) + 1);
        } else {
            break;
        }
    }
    return sized(width, height);
}

std::optional<PixelSize> jpegSize(std::string_view file) {
    // Segments follow one another until the frame header, which holds the size.
    for (std::size_t at = 2; at + 4 <= file.size();) {
        if (static_cast<unsigned char>(file[at]) != 0xFF)
            return std::nullopt;
        const auto marker = static_cast<unsigned char>(file[at + 1]);
        // A marker may be preceded by any number of 0xFF fill bytes, so step just one byte.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // C4, C8 and CC lie within the range of frame markers but do not start a frame.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        // The height is stored before the width, while sized takes the width first.
        if (frame)
            return sized(number(file, at + 7, 2, true), number(file, at + 5, 2, true));
        // The length counts its own two bytes but not the marker's. The loop's condition keeps
        // these bytes inside the file, so number has a value here, and the added 2 moves on even
        // when the length is 0.
        at += 2 + *number(file, at + 2, 2, true);
    }
    return std::nullopt;
}

std::optional<PixelSize> bmpSize(std::string_view file) {
    // A header of 12 bytes is the old kind, with sides of 16 bits instead of 32.
    const auto header = number(file, 14, 4, false);
    if (header == 12U)
        return sized(number(file, 18, 2, false), number(file, 20, 2, false));
    const auto width = number(file, 18, 4, false);
    const auto rows = number(file, 22, 4, false);
    if (!width || !rows)
        return std::nullopt;
    // Rows stored top down have a negative height; a width is never negative.
    const std::int64_t columns = static_cast<std::int32_t>(static_cast<std::uint32_t>(*width));
    // Widened to 64 bits so that abs can also negate the lowest 32-bit value; the 2147483648 it
    // gives is then over MaxSide. Rows of 0xFFFFFF9C are -100, a height of 100.
    const std::int64_t height = static_cast<std::int32_t>(static_cast<std::uint32_t>(*rows));
    if (columns <= 0)
        return std::nullopt;
    return sized(static_cast<std::uint64_t>(columns), static_cast<std::uint64_t>(std::abs(height)));
}

std::optional<PixelSize> webpSize(std::string_view file) {
    const std::string_view chunk = slice(file, 12, 4);
    if (chunk == "VP8X") {
        // The canvas sides are stored less one, in 24 bits each.
        const auto width = number(file, 24, 3, false);
        const auto height = number(file, 27, 3, false);
        return width && height ? sized(*width + 1, *height + 1) : std::nullopt;
    }
    if (chunk == "VP8L") {
        // After a signature byte come 14 bits of width and 14 of height, lowest bits first and
        // each less one.
        const auto bits = number(file, 21, 4, false);
        return bits ? sized((*bits & 0x3FFFU) + 1, (*bits >> 14U & 0x3FFFU) + 1) : std::nullopt;
    }
    if (chunk == "VP8 ") {
        // The top two bits of each field are a scaling hint, not part of the size.
        const auto width = number(file, 26, 2, false);
        const auto height = number(file, 28, 2, false);
        return width && height ? sized(*width & 0x3FFFU, *height & 0x3FFFU) : std::nullopt;
    }
    return std::nullopt;
}

/// A length of an SVG's root in pixels, as its decoder reads it, and not necessarily a size; nothing for a share of a
/// size yet unknown.
std::optional<double> svgLength(const std::string& text) {
    double value = 0;
    const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Infinity makes svgSize refuse the file, where an empty result would let the view box stand
    // in.
    if (error == std::errc::result_out_of_range)
        return HUGE_VAL;
    if (error != std::errc())
        return std::nullopt;
    // The whole rest must be a known unit: "1in" gives 96, while "50%" matches none.
    const std::string unit = lowerCase(std::string_view(rest, text.data() + text.size() - rest));
    static const std::pair<const char*, double> units[] = {
        {"", 1},           {"px", 1},          {"pt", 96 / 72.0}, {"pc", 16}, {"in", 96},
        {"cm", 96 / 2.54}, {"mm", 9.6 / 2.54}, {"em", 16},        {"ex", 8}};
    for (const auto& [name, pixels] : units)
        if (unit == name)
            return value * pixels;
    return std::nullopt;
}

std::optional<PixelSize> svgSize(std::string_view file) {
    const auto root = findTag(file.substr(0, SvgHeaderBytes), "svg");
    if (!root)
        return std::nullopt;
    const auto attribute = [&](const char* name) {
        const auto found = root->attributes.find(name);
        return found != root->attributes.end() ? svgLength(found->second) : std::nullopt;
    };
    auto width = attribute("width");
    auto height = attribute("height");
    if (!width || !height) {
        // A missing dimension comes from the view box.
        double box[4] = {};
        const auto viewBox = root->attributes.find("viewbox");
        std::string_view numbers = viewBox != root->attributes.end() ? std::string_view(viewBox->second) : "";
        // All four numbers must parse, even if one side is needed; a missing view box fails at the
        // first. Width 200 with "0 0 50 80" gives 200x80.
        for (double& value : box) {
            while (!numbers.empty() && (numbers.front() == ' ' || numbers.front() == ','))
                numbers.remove_prefix(1);
            const auto [rest, error] = std::from_chars(numbers.data(), numbers.data() + numbers.size(), value);
            if (error != std::errc())
                return std::nullopt;
            numbers.remove_prefix(rest - numbers.data());
        }
        width = width.value_or(box[2]);
        height = height.value_or(box[3]);
    }
    // Tested before rounding, since llround has no defined result for infinities or values too
    // large. A length of 0.4 passes here but rounds to 0, which sized refuses.
    const auto side = [](double length) {
        return std::isfinite(length) && length > 0 && length <= PixelSize::MaxSide
                   ? std::optional(static_cast<std::uint64_t>(std::llround(length)))
                   : std::nullopt;
    };
    return sized(side(*width), side(*height));
}

} // namespace

std::optional<PixelSize> imageHeaderSize(std::string_view file) {
    if (file.starts_with("\x89PNG\r\n\x1a\n"))
        return pngSize(file);
    if (file.starts_with("GIF87a") || file.starts_with("GIF89a"))
        return gifSize(file);
    if (file.starts_with("\xFF\xD8"))
        return jpegSize(file);
    if (file.starts_with("BM"))
        return bmpSize(file);
    // RIFF also holds other kinds of file, so the form type at byte 8 decides.
    if (file.starts_with("RIFF") && slice(file, 8, 4) == "WEBP")
        return webpSize(file);
    // SVG has no signature, so it is searched for only after the others are ruled out.
    if (file.substr(0, SvgHeaderBytes).find("<svg") != std::string_view::npos)
        return svgSize(file);
    return std::nullopt;
}

} // namespace engine::web
