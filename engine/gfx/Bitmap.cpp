#include "engine/gfx/Bitmap.h"

#include "engine/gfx/Sdl.h"

#include <SDL_image.h>

namespace engine {
namespace {

/// Lends SDL the bitmap's own pixels.
OwnedSurface surfaceOver(const Bitmap& bitmap) {
    return OwnedSurface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(bitmap.pixels.data()),
                                                           bitmap.width, bitmap.height, 32, bitmap.width * 4,
                                                           SDL_PIXELFORMAT_ARGB8888));
}

/// Closes the stream, which may be null.
Bitmap readImage(SDL_RWops* stream) {
    // The decoders set themselves up on first use, which is not safe from two threads at once.
    [[maybe_unused]] static const int decoders = IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    return Bitmap::copyOf(OwnedSurface(IMG_Load_RW(stream, SDL_TRUE)).get());
}

} // namespace

Bitmap Bitmap::load(const std::string& file) {
    return readImage(SDL_RWFromFile(file.c_str(), "rbe"));
}

Bitmap Bitmap::decode(std::string_view bytes) {
    return readImage(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
}

Bitmap Bitmap::copyOf(SDL_Surface* surface) {
    if (!surface)
        return {};
    Bitmap bitmap(surface->w, surface->h);
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(surface, nullptr, surfaceOver(bitmap).get(), nullptr);
    return bitmap;
}

bool Bitmap::savePng(const std::string& file) const {
    const OwnedSurface surface = surfaceOver(*this);
    return !empty() && surface && IMG_SavePNG(surface.get(), file.c_str()) == 0;
}

} // namespace engine
