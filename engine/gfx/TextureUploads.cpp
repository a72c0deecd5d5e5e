#include "engine/gfx/TextureUploads.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>

namespace engine {
namespace {

constexpr std::uint32_t AlphaBits = 0xFF000000;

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

struct Decoded {
    const Texture* texture = nullptr;
    TextureUploads::Upload* upload = nullptr;
    Bitmap bitmap{};

    void decode() {
        bitmap = texture->pixels();
        upload->size = {bitmap.width, bitmap.height};
        upload->kept = inkedPart(bitmap);
        upload->opaque = std::ranges::all_of(bitmap.pixels, [](std::uint32_t pixel) { return pixel >= AlphaBits; });
        if (!upload->opaque)
            bleedEdges(bitmap, upload->kept);
    }

    void sendTo(SDL_Renderer& renderer) {
        const SDL_Rect& kept = upload->kept;
        if (SDL_RectEmpty(&kept))
            return;
        upload->handle.reset(
            SDL_CreateTexture(&renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kept.w, kept.h));
        SDL_UpdateTexture(upload->handle.get(), nullptr, &bitmap.at(kept.x, kept.y), bitmap.width * 4);
        bitmap = {};
    }
};

void decodeAll(std::vector<Decoded>& images) {
    constexpr std::size_t MostThreads = 4;
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        for (std::size_t i = next++; i < images.size(); i = next++)
            images[i].decode();
    };
    std::vector<std::jthread> threads;
    for (std::size_t i = 1; i < std::min(images.size(), MostThreads); ++i)
        threads.emplace_back(work);
    work();
}

} // namespace

void TextureUploads::prepare(SDL_Renderer& renderer, const Canvas& canvas) {
    std::erase_if(m_entries, [](const auto& entry) { return entry.second.texture.expired(); });

    std::vector<Decoded> fresh;
    for (const Quad& quad : canvas.quads) {
        if (quad.texture && !m_entries.contains(quad.texture.get())) {
            Entry& entry = m_entries[quad.texture.get()];
            entry.texture = quad.texture;
            fresh.push_back({quad.texture.get(), &entry.upload});
        }
    }
    decodeAll(fresh);
    for (Decoded& image : fresh)
        image.sendTo(renderer);
}

} // namespace engine
