#include "engine/gfx/TextureUploads.h"

#include "engine/gfx/ImageMemory.h"
#include "engine/platform/Log.h"

#include <utility>

namespace engine {
namespace {

constexpr std::size_t ScreenfulOfPixels = 800'000;
constexpr std::size_t ManyTextures = 64;

TexturePixels decode(const std::function<TexturePixels()>& pixels, TextureUploads::Upload& upload) {
    TexturePixels decoded = pixels();
    upload.size = {decoded.width, decoded.height};
    upload.kept = {decoded.box.x, decoded.box.y, decoded.box.width, decoded.box.height};
    upload.opaque = decoded.opaque;
    return decoded;
}

bool isWorthAThread(const Texture& texture) {
    return texture.size.width * texture.size.height >= 100 * 100;
}

} // namespace

void TextureUploads::prepare(const Canvas& canvas) {
    // What a frame lets go of is free by the next: the buffers of a screen's worth of decoding, and the renderer's own
    // copies of many textures that went at once, such as a page of words, which take more there than their pixels.
    if (std::exchange(m_pixelsUploaded, 0) > ScreenfulOfPixels || std::exchange(m_texturesReleased, 0) >= ManyTextures)
        releaseSpareMemory();
    m_texturesReleased = std::erase_if(m_entries, [](const auto& entry) { return entry.second.texture.expired(); });

    for (const Quad& quad : canvas.quads) {
        if (!quad.texture || m_entries.contains(quad.texture.get()))
            continue;
        Entry& entry = m_entries[quad.texture.get()];
        entry.texture = quad.texture;
        entry.decoding = std::async(isWorthAThread(*quad.texture) ? std::launch::async : std::launch::deferred, decode,
                                    quad.texture->decode, std::ref(entry.upload));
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
    Bitmap part;
    // A picture that could not be decoded, for want of memory or otherwise, is broken and draws nothing.
    try {
        part = entry.decoding.get().part;
    } catch (const std::exception& error) {
        log::warnOnce(std::string("A picture could not be decoded: ") + error.what());
        entry.upload = {};
        return;
    }
    m_pixelsUploaded += part.pixels.size();
    if (const SDL_Rect& kept = entry.upload.kept; !SDL_RectEmpty(&kept)) {
        entry.upload.handle.reset(
            SDL_CreateTexture(&renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kept.w, kept.h));
        SDL_UpdateTexture(entry.upload.handle.get(), nullptr, part.pixels.data(), part.width * 4);
    }
}

} // namespace engine
