#include "engine/gfx/Bitmap.h"

#include "engine/gfx/Sdl.h"

#include <SDL_image.h>

namespace engine {
namespace {

constexpr Uint32 Format = SDL_PIXELFORMAT_ARGB8888;
constexpr int PixelBytes = 4;

/// Closes the stream, which may be null.
Bitmap readImage(SDL_RWops* stream) {
    // The decoders set themselves up on first use, which is not safe from two threads at once.
    [[maybe_unused]] static const int decoders = IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    return Bitmap::copyOf(OwnedSurface(IMG_Load_RW(stream, SDL_TRUE)).get());
}

} // namespace

Bitmap::Bitmap(int width, int height, std::uint32_t fill)
    : width(width), height(height), pixels(static_cast<std::size_t>(width) * height, fill) {}

Bitmap Bitmap::load(const std::string& file) {
    return readImage(SDL_RWFromFile(file.c_str(), "rb"));
}

Bitmap Bitmap::decode(std::string_view bytes) {
    return readImage(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
}

Bitmap Bitmap::copyOf(SDL_Surface* surface) {
    if (!surface)
        return {};
    if (surface->format->palette || (SDL_HasColorKey(surface) && surface->format->format != Format))
        return copyOf(OwnedSurface(SDL_ConvertSurfaceFormat(surface, Format, 0)).get());
    Bitmap bitmap(surface->w, surface->h);
    SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch, Format,
                      bitmap.pixels.data(), bitmap.width * PixelBytes);
    return bitmap;
}

bool Bitmap::savePng(const std::string& file) const {
    // SDL only reads these pixels.
    auto* data = const_cast<std::uint32_t*>(pixels.data());
    const OwnedSurface surface(SDL_CreateRGBSurfaceWithFormatFrom(data, width, height, 32, width * PixelBytes, Format));
    return !empty() && surface && IMG_SavePNG(surface.get(), file.c_str()) == 0;
}

} // namespace engine
