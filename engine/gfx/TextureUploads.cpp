#include "engine/gfx/TextureUploads.h"

#include "engine/gfx/ImageMemory.h"

#include <algorithm>
#include <array>
#include <utility>

namespace engine {
namespace {

constexpr std::uint32_t AlphaBits = 0xFF000000;
constexpr std::size_t ScreenfulOfPixels = 800'000;

bool isClear(std::uint32_t pixel) {
    return (pixel & AlphaBits) == 0;
}

/// The box around all that shows, with one clear pixel to spare for the filter.
SDL_Rect inkedPart(const Bitmap& bitmap) {
    SDL_Rect inked{};
    for (int y = 0; y < bitmap.height; ++y) {
        int left = 0;
        int right = bitmap.width;
        while (left < right && isClear(bitmap.at(left, y)))
            ++left;
        while (left < right && isClear(bitmap.at(right - 1, y)))
            --right;
        if (left < right) {
            const SDL_Rect row{left - 1, y - 1, right - left + 2, 3};
            SDL_UnionRect(&inked, &row, &inked);
        }
    }
    const SDL_Rect whole{0, 0, bitmap.width, bitmap.height};
    SDL_Rect part{};
    SDL_IntersectRect(&inked, &whole, &part);
    return part;
}

/// Filtering mixes in the colour of clear pixels too. Giving them a neighbour's keeps edges from turning dark.
void bleedEdges(Bitmap& bitmap, const SDL_Rect& part) {
    constexpr std::array<SDL_Point, 4> Neighbours{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};
    for (int y = part.y; y < part.y + part.h; ++y) {
        for (int x = part.x; x < part.x + part.w; ++x) {
            if (!isClear(bitmap.at(x, y)))
                continue;
            for (const SDL_Point offset : Neighbours) {
                const SDL_Point neighbour{x + offset.x, y + offset.y};
                if (SDL_PointInRect(&neighbour, &part) && !isClear(bitmap.at(neighbour.x, neighbour.y))) {
                    bitmap.at(x, y) = bitmap.at(neighbour.x, neighbour.y) & ~AlphaBits;
                    break;
                }
            }
        }
    }
}

Bitmap decode(const std::function<Bitmap()>& pixels, TextureUploads::Upload& upload) {
    Bitmap bitmap = pixels();
    upload.size = {bitmap.width, bitmap.height};
    upload.kept = inkedPart(bitmap);
    upload.opaque = std::ranges::all_of(bitmap.pixels, [](std::uint32_t pixel) { return pixel >= AlphaBits; });
    if (!upload.opaque)
        bleedEdges(bitmap, upload.kept);
    return bitmap;
}

bool isWorthAThread(const Texture& texture) {
    return texture.size.width * texture.size.height >= 100 * 100;
}

} // namespace

void TextureUploads::prepare(const Canvas& canvas) {
    // The buffers of a screen's worth of decoding are free by the next frame.
    if (std::exchange(m_pixelsUploaded, 0) > ScreenfulOfPixels)
        releaseSpareMemory();
    std::erase_if(m_entries, [](const auto& entry) { return entry.second.texture.expired(); });

    for (const Quad& quad : canvas.quads) {
        if (!quad.texture || m_entries.contains(quad.texture.get()))
            continue;
        Entry& entry = m_entries[quad.texture.get()];
        entry.texture = quad.texture;
        entry.decoding = std::async(isWorthAThread(*quad.texture) ? std::launch::async : std::launch::deferred, decode,
                                    quad.texture->pixels, std::ref(entry.upload));
    }
}

const TextureUploads::Upload& TextureUploads::of(const Texture& texture, SDL_Renderer& renderer) {
    using namespace std::chrono_literals;
    Entry& wanted = m_entries.at(&texture);
    // The wait goes into uploading the images that are ready sooner.
    while (wanted.decoding.valid() && wanted.decoding.wait_for(1ms) == std::future_status::timeout) {
        for (auto& [key, entry] : m_entries) {
            if (entry.decoding.valid() && entry.decoding.wait_for(0ms) == std::future_status::ready)
                send(entry, renderer);
        }
    }
    if (wanted.decoding.valid())
        send(wanted, renderer);
    return wanted.upload;
}

void TextureUploads::send(Entry& entry, SDL_Renderer& renderer) {
    Bitmap bitmap = entry.decoding.get();
    m_pixelsUploaded += bitmap.pixels.size();
    if (const SDL_Rect& kept = entry.upload.kept; !SDL_RectEmpty(&kept)) {
        entry.upload.handle.reset(
            SDL_CreateTexture(&renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kept.w, kept.h));
        SDL_UpdateTexture(entry.upload.handle.get(), nullptr, &bitmap.at(kept.x, kept.y), bitmap.width * 4);
    }
}

} // namespace engine
