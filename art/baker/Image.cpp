#include "Image.h"

#include "Owned.h"
#include "Recipe.h"

#include <libimagequant.h>
#include <librsvg/rsvg.h>
#include <omp.h>
#include <png.h>

#include <algorithm>
#include <optional>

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
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = m_width;
    png.height = m_height;
    const bool backdrop = std::ranges::all_of(m_pixels, [](Pixel pixel) { return pixel.alpha == 255; });
    const auto indexed =
        quantise(m_pixels.data(), m_width, m_height, backdrop ? LowestBackdropQuality : LowestPaletteQuality);
    png.format = indexed ? PNG_FORMAT_RGBA_COLORMAP : PNG_FORMAT_RGBA;
    png.colormap_entries = indexed ? indexed->palette.count : 0;
    const void* data = indexed ? static_cast<const void*>(indexed->indices.data()) : m_pixels.data();
    if (!png_image_write_to_file(&png, file.c_str(), 0, data, 0, indexed ? indexed->palette.entries : nullptr))
        throw std::runtime_error("cannot write " + file.string() + ": " + png.message);
}

} // namespace baker
