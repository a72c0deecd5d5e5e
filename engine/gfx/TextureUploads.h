#pragma once

#include "engine/gfx/Canvas.h"
#include "engine/gfx/Sdl.h"

#include <future>
#include <unordered_map>

namespace engine {

/// A renderer's copies of the textures that frames have held. Each lasts as long as its texture does.
class TextureUploads {
public:
    struct Upload {
        /// Null for an image that is broken or wholly clear.
        Owned<SDL_Texture, SDL_DestroyTexture> handle;
        /// The whole image in pixels, and the part of it that was kept: clear margins cost no memory and no drawing.
        SDL_Point size{};
        SDL_Rect kept{};
        bool opaque = false;
    };

    /// Forgets the textures that are gone and starts decoding the frame's new ones, side by side. What is still out of
    /// sight thus gets ready while the game goes on.
    void prepare(const Canvas& canvas);
    /// Waits for a texture of the frame that was prepared last.
    const Upload& of(const Texture& texture, SDL_Renderer& renderer);

private:
    struct Entry {
        std::weak_ptr<const Texture> texture;
        Upload upload;
        /// Fills in all of `upload` but its handle, so it comes last and is the first to go.
        std::future<TexturePixels> decoding;
    };

    void send(Entry& entry, SDL_Renderer& renderer);

    std::unordered_map<const Texture*, Entry> m_entries;
    /// Since the last frame was prepared.
    std::size_t m_pixelsUploaded = 0;
    /// By the last frame.
    std::size_t m_texturesReleased = 0;
};

} // namespace engine
