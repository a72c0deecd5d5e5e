// The floor: a bare SDL loop, with none of our engine. It opens a window and says when its first frame is up. Given a
// recording, it then draws those quads and prints its mean frame in milliseconds and its peak memory in megabytes.
// Loading is left out of the time, and it holds only the images of the frame in hand.

#include "bench/Recording.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <iostream>
#include <map>
#include <memory>
#include <vector>

using namespace bench;

namespace {

using Images = std::map<int, std::shared_ptr<SDL_Texture>>;

// Takes the last frame's images and returns only those that this frame needs. The rest are freed
// with `loaded`, while an image used in both frames is not read again.
Images imagesOf(const std::vector<RecordedQuad>& frame, Images loaded, SDL_Renderer* renderer,
                const std::string& folder) {
    Images images;
    for (const RecordedQuad& quad : frame) {
        auto& image = loaded[quad.image];
        if (!image && quad.image != NoImage)
            image.reset(IMG_LoadTexture(renderer, (folder + '/' + std::to_string(quad.image) + ".png").c_str()),
                        SDL_DestroyTexture);
        // Quads without an image get an entry too, a null one, because `present` looks up every
        // quad with `at`.
        images[quad.image] = image;
    }
    return images;
}

void draw(SDL_Renderer* renderer, const RecordedQuad& quad, SDL_Texture* image) {
    const SDL_FRect target{quad.target.x, quad.target.y, quad.target.width, quad.target.height};
    if (!image) {
        SDL_SetRenderDrawColor(renderer, quad.red, quad.green, quad.blue, quad.alpha);
        SDL_RenderFillRectF(renderer, &target);
        return;
    }
    int width = 0;
    int height = 0;
    SDL_QueryTexture(image, nullptr, nullptr, &width, &height);
    // Rounded, since a fraction is seldom exact: a quarter of 256 that came out just below 64
    // would otherwise be cut to 63.
    const auto part = [](float fraction, int whole) { return static_cast<int>(SDL_lroundf(fraction * whole)); };
    const SDL_Rect source{part(quad.source.x, width), part(quad.source.y, height), part(quad.source.width, width),
                          part(quad.source.height, height)};
    // Blend mode and tint stay with the texture, and quads may share one, so each draw sets them
    // all again.
    SDL_SetTextureBlendMode(image, quad.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(image, quad.red, quad.green, quad.blue);
    SDL_SetTextureAlphaMod(image, quad.alpha);
    SDL_RenderCopyExF(renderer, image, &source, &target, quad.rotation, nullptr,
                      quad.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

void present(SDL_Renderer* renderer, const std::vector<RecordedQuad>& frame, const Images& images) {
    SDL_PumpEvents();
    // Clearing uses the current draw colour, which the last plain box of the frame before may have
    // changed.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer);
    for (const RecordedQuad& quad : frame)
        draw(renderer, quad, images.at(quad.image).get());
    SDL_RenderPresent(renderer);
}

void replay(SDL_Renderer* renderer, const std::string& folder) {
    std::ifstream file(folder + "/frames", std::ios::binary);
    Images images;
    std::chrono::duration<double, std::milli> drawing{};
    int frames = 0;
    // Ends when no further count can be read. Counts and quads are raw memory, so the recording
    // has to come from a build with the same layout of `RecordedQuad`.
    for (std::size_t count = 0; file.read(reinterpret_cast<char*>(&count), sizeof count); ++frames) {
        std::vector<RecordedQuad> frame(count);
        file.read(reinterpret_cast<char*>(frame.data()), static_cast<std::streamsize>(count * sizeof(RecordedQuad)));
        // Done before the clock starts, which keeps reading and decoding images out of the mean.
        images = imagesOf(frame, std::move(images), renderer, folder);

        const auto start = std::chrono::steady_clock::now();
        present(renderer, frame, images);
        drawing += std::chrono::steady_clock::now() - start;
    }
    std::cout << drawing.count() / frames << ' ' << peakMegabytes() << '\n';
}

} // namespace

int main(int argc, char** argv) {
    // Both hints have to be set before what they govern: batching is read when the renderer is
    // made, scale quality when a texture is.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("Floor", 0, 0, WindowWidth, WindowHeight, SDL_WINDOW_OPENGL);
    // No flags, so no wait for the display's refresh is asked for, which would hide the cost of a
    // frame. A window that failed is caught below as well, since no renderer can be made for it.
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) {
        std::cerr << SDL_GetError() << '\n';
        return 1;
    }
    // Lets plain boxes use their alpha; textures carry a blend mode of their own.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    present(renderer, {}, {});
    // The flush matters: into a pipe, the line would otherwise sit in the buffer during the
    // replay, and whoever waits for it would see it late.
    std::cout << "First frame" << std::endl;

    if (argc > 1)
        replay(renderer, argv[1]);
    // The textures are gone by now, freed as `replay` returned, while their renderer was still
    // there.
    SDL_Quit();
}
