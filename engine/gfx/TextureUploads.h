#pragma once

#include "engine/gfx/Canvas.h"
#include "engine/gfx/Sdl.h"

#include <unordered_map>

namespace engine {

/// A renderer's copies of the textures that it has drawn. Each lasts as long as its texture does.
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

    /// Decodes what the frame shows for the first time, side by side, and forgets the textures that are gone.
    void prepare(SDL_Renderer& renderer, const Canvas& canvas);
    /// Only for a texture of the frame that was prepared last.
    const Upload& of(const Texture& texture) const { return m_entries.at(&texture).upload; }

private:
    struct Entry {
        std::weak_ptr<const Texture> texture;
        Upload upload;
    };

    std::unordered_map<const Texture*, Entry> m_entries;
};

} // namespace engine
