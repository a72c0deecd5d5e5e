#include "Image.h"

#include "Owned.h"
#include "Recipe.h"
#include "engine/gfx/KeptPart.h"

#include <libimagequant.h>
#include <librsvg/rsvg.h>
#include <omp.h>
#include <png.h>

#include <algorithm>
#include <optional>
#include <span>

namespace baker {
namespace {

using Surface = Owned<cairo_surface_t>;

Surface draw(const std::string& svg, int width, int height) {
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
    const Owned<cairo_t> canvas(cairo_create(surface.get()), cairo_destroy);
    GError* failure = nullptr;
    const std::unique_ptr<RsvgHandle, decltype(&g_object_unref)> document(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &failure), g_object_unref);
    const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    if (!document || !rsvg_handle_render_document(document.get(), canvas.get(), &viewport, &failure)) {
        const Owned<GError> error(failure, g_error_free);
        throw SourceError(error->message);
    }
    cairo_surface_flush(surface.get());
    return surface;
}

/// On the quantiser's scale of 0 to 100.
constexpr int LowestPaletteQuality = 88;
/// For a picture that is opaque all over: a wide sky shows bands long before a figure does.
constexpr int LowestBackdropQuality = 96;
constexpr float Dithering = 0.5F;

struct Indexed {
    liq_palette palette;
    std::vector<std::uint8_t> indices;
};

std::optional<Indexed> quantise(const void* pixels, int width, int height, int lowestQuality) {
    omp_set_num_threads(1); // With threads of its own, the quantiser's sums would vary from run to run.
    const Owned<liq_attr> settings(liq_attr_create(), liq_attr_destroy);
    liq_set_quality(settings.get(), lowestQuality, 100);
    const Owned<liq_image> image(liq_image_create_rgba(settings.get(), pixels, width, height, 0), liq_image_destroy);
    liq_result* found = nullptr;
    if (liq_image_quantize(image.get(), settings.get(), &found) != LIQ_OK)
        return std::nullopt;
    const Owned<liq_result> result(found, liq_result_destroy);
    std::vector<std::uint8_t> indices(std::size_t(width) * height);
    liq_set_dithering_level(result.get(), Dithering);
    liq_write_remapped_image(result.get(), image.get(), indices.data(), indices.size());
    return Indexed{*liq_get_palette(result.get()), std::move(indices)};
}

/// How a picture is stored. The game decodes every picture of a screen before it shows it, so these favour decoding:
/// Paeth and average filters save little and take the longest to undo, an opaque picture keeps no alpha channel, and
/// the tightest compression costs the baker alone.
struct Layout {
    int colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    int width = 0;
    int height = 0;
    std::vector<png_color> palette{};
    std::vector<png_byte> alphas{};
    /// Four bytes a pixel, or one for a palette, which is packed tighter if it is short.
    std::vector<const png_byte*> rows{};
    /// The data of the chunk that says what part of the picture this is.
    std::string kept{};
};

void append(png_structp png, png_bytep data, png_size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

/// libpng's errors jump back to here, so nothing made in between may need destroying.
bool writeRows(png_structp png, png_infop info, const Layout& layout) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    const std::size_t colours = layout.palette.size();
    const int depth = colours == 0 || colours > 16 ? 8 : colours > 4 ? 4 : colours > 2 ? 2 : 1;
    png_set_IHDR(png, info, layout.width, layout.height, depth, layout.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty())
        png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
    if (!layout.alphas.empty())
        png_set_tRNS(png, info, layout.alphas.data(), static_cast<int>(layout.alphas.size()), nullptr);
    if (!layout.kept.empty()) {
        png_unknown_chunk chunk{};
        std::ranges::copy(engine::kept::ChunkName, chunk.name);
        chunk.data = reinterpret_cast<png_bytep>(const_cast<char*>(layout.kept.data()));
        chunk.size = layout.kept.size();
        chunk.location = PNG_HAVE_IHDR; // right after the header, where the game reads it without decoding
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, chunk.name, 1);
        png_set_unknown_chunks(png, info, &chunk, 1);
    }
    png_set_compression_level(png, 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE,
                   layout.palette.empty() ? PNG_FILTER_SUB | PNG_FILTER_UP : PNG_FILTER_NONE);
    png_write_info(png, info);
    if (layout.colourType == PNG_COLOR_TYPE_RGB)
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_set_packing(png);
    png_write_image(png, const_cast<png_bytepp>(layout.rows.data()));
    png_write_end(png, info);
    return true;
}

std::string encode(const Layout& layout) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info) {
        png_set_write_fn(png, &bytes, append, nullptr);
        written = writeRows(png, info, layout);
    }
    png_destroy_write_struct(&png, &info);
    if (!written)
        throw std::runtime_error("cannot encode a picture");
    return bytes;
}

} // namespace

Image Image::render(const std::string& svg, int width, int height) {
    const Surface surface = draw(svg, width, height);
    const auto* source = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface.get()));
    Image image(width, height);
    for (Pixel& pixel : image.m_pixels) {
        const std::uint32_t argb = *source++;
        const std::uint32_t alpha = argb >> 24;
        const auto channel = [&](int shift) {
            return static_cast<std::uint8_t>(std::min(255U, ((argb >> shift & 0xff) * 255 + alpha / 2) / alpha));
        };
        if (alpha > 0)
            pixel = {channel(16), channel(8), channel(0), static_cast<std::uint8_t>(alpha)};
    }
    return image;
}

Image Image::cropped() const {
    int left = m_width, top = m_height, right = 0, bottom = 0;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (at(x, y).alpha == 0)
                continue;
            // Whole units, so that the size the game sees is a whole number.
            left = std::min(left, x - x % PixelsPerUnit);
            top = std::min(top, y - y % PixelsPerUnit);
            right = std::max(right, x - x % PixelsPerUnit + PixelsPerUnit);
            bottom = std::max(bottom, y - y % PixelsPerUnit + PixelsPerUnit);
        }
    }
    if (right == 0)
        throw SourceError("there is nothing to crop to");
    Image result(right - left, bottom - top);
    for (int y = top; y < bottom; ++y)
        std::copy_n(&at(left, y), result.m_width, &result.at(0, y - top));
    return result;
}

void Image::save(const fs::path& file) const {
    fs::create_directories(fs::absolute(file).parent_path());
    const bool backdrop = std::ranges::all_of(m_pixels, [](Pixel pixel) { return pixel.alpha == 255; });
    const auto indexed =
        quantise(m_pixels.data(), m_width, m_height, backdrop ? LowestBackdropQuality : LowestPaletteQuality);
    const auto alphaAt = [&](int x, int y) {
        return indexed ? indexed->palette.entries[indexed->indices[std::size_t(y) * m_width + x]].a : at(x, y).alpha;
    };
    const auto isClear = [&](int x, int y) { return alphaAt(x, y) == 0; };

    // The game draws only what shows, and what it would work out from the whole picture is worked out here.
    engine::kept::Box box = engine::kept::inkedBox(m_width, m_height, isClear);
    Layout layout{backdrop ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA};
    if (box.empty()) {
        box = {0, 0, m_width, m_height};
    } else {
        bool opaque = true;
        for (int y = 0; y < m_height && opaque; ++y) {
            for (int x = 0; x < m_width && opaque; ++x)
                opaque = alphaAt(x, y) == 255;
        }
        const auto bleeds =
            engine::kept::bleedsOf(box.width, box.height, [&](int x, int y) { return isClear(box.x + x, box.y + y); });
        layout.kept = engine::kept::write({m_width, m_height, box.x, box.y, opaque, bleeds});
    }
    layout.width = box.width;
    layout.height = box.height;
    for (int y = box.y; y < box.y + box.height; ++y) {
        layout.rows.push_back(indexed ? &indexed->indices[std::size_t(y) * m_width + box.x]
                                      : reinterpret_cast<const png_byte*>(&at(box.x, y)));
    }
    if (indexed) {
        layout.colourType = PNG_COLOR_TYPE_PALETTE;
        const std::span<const liq_color> entries(indexed->palette.entries, indexed->palette.count);
        for (const liq_color entry : entries)
            layout.palette.push_back({entry.r, entry.g, entry.b});
        const auto lastClear =
            std::ranges::find_if(entries.rbegin(), entries.rend(), [](liq_color entry) { return entry.a < 255; });
        for (auto entry = entries.begin(); entry != lastClear.base(); ++entry)
            layout.alphas.push_back(entry->a);
    }
    writeFile(file, encode(layout));
}

} // namespace baker
