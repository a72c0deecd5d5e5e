#include "Image.h"

#include "Recipe.h"

#include <librsvg/rsvg.h>
#include <png.h>

#include <algorithm>

namespace baker {
namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface draw(const std::string& svg, int width, int height) {
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
    const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> canvas(cairo_create(surface.get()), cairo_destroy);
    GError* failure = nullptr;
    const std::unique_ptr<RsvgHandle, decltype(&g_object_unref)> document(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &failure), g_object_unref);
    const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    if (!document || !rsvg_handle_render_document(document.get(), canvas.get(), &viewport, &failure)) {
        const std::unique_ptr<GError, decltype(&g_error_free)> error(failure, g_error_free);
        throw SourceError(error->message);
    }
    cairo_surface_flush(surface.get());
    return surface;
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
    image.bleedEdges();
    return image;
}

// A clear pixel takes the colour of its strongest neighbour, or scaling would blend black into the edges.
void Image::bleedEdges() {
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (at(x, y).alpha > 0)
                continue;
            Pixel strongest{};
            for (int row = std::max(y - 1, 0); row <= std::min(y + 1, m_height - 1); ++row)
                for (int column = std::max(x - 1, 0); column <= std::min(x + 1, m_width - 1); ++column)
                    if (at(column, row).alpha > strongest.alpha)
                        strongest = at(column, row);
            at(x, y) = {strongest.red, strongest.green, strongest.blue, 0};
        }
    }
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
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, file.c_str(), 0, m_pixels.data(), 0, nullptr))
        throw std::runtime_error("cannot write " + file.string() + ": " + png.message);
}

} // namespace baker
