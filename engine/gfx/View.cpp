/*
 * Turns canvases of quads into pixels through an SDL renderer, which belongs either to a window or
 * to a surface in memory that is made on first use. `draw` has the uploads prepared for the
 * canvas, aims the viewport at the fitted area, clears, and hands the quads that can be seen to a
 * painter in their order. The painter converts canvas units, counted from the bottom left, to
 * pixels and texels counted from the top left. `readPixels` and `present` act on the renderer that
 * `draw` has filled, so they come after it.
 */
#include "engine/gfx/View.h"

#include "engine/gfx/ImageMemory.h"
#include "engine/gfx/TextureUploads.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>

namespace engine {
namespace {

int whole(float value) {
    return static_cast<int>(std::lround(value));
}

// Rounds both edges and takes the size from their difference, so that boxes that touch still touch
// in whole pixels. A box at 0.4 that is 1.2 wide ends at 1.6 and becomes 0 to 2, where rounding
// the width alone would give 1.
SDL_Rect wholePixels(const SDL_FRect& box) {
    const SDL_Point corner{whole(box.x), whole(box.y)};
    return {corner.x, corner.y, whole(box.x + box.w) - corner.x, whole(box.y + box.h) - corner.y};
}

SDL_FRect toSdl(const Rect& rect) {
    return {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
}

// A rotated quad always passes, because its target is the box before turning and does not tell
// where the corners end up. A box that merely touches an edge of the screen from outside is left
// out.
bool isOnScreen(const Quad& quad, Size screen) {
    const Rect& box = quad.target;
    return quad.rotation != 0 ||
           (box.right() > 0 && box.top() > 0 && box.origin.x < screen.width && box.origin.y < screen.height);
}

/// The quads from the last solid fill of the whole screen on.
std::span<const Quad> uncovered(const Canvas& canvas) {
    // Rotation and blend are not asked about, since `paint` ignores both for a quad without a
    // texture.
    const auto cover = std::find_if(canvas.quads.rbegin(), canvas.quads.rend(), [&](const Quad& quad) {
        return !quad.texture && !quad.clip && quad.opacity >= 1 && quad.target == Rect{{}, canvas.size};
    });
    // The base of a reverse iterator lies one past its element, hence the step back to include the
    // cover itself. With the cover at index 3 of 5, the base is at 4 and the span holds quads 3
    // and 4.
    return {cover == canvas.quads.rend() ? canvas.quads.begin() : std::prev(cover.base()), canvas.quads.end()};
}

/// Draws the quads of one frame. SDL counts pixels from the top left.
class Painter {
public:
    // Keeps references only, so the uploads and the canvas must outlive the painter.
    Painter(SDL_Renderer& renderer, TextureUploads& uploads, const Canvas& canvas)
        : m_renderer(&renderer), m_uploads(uploads), m_canvas(canvas) {}

    void paint(const Quad& quad) {
        clipTo(quad.clip);
        SDL_FRect box = toPixels(quad.target);
        // Only the corner moves to a whole pixel. The size stays as it is, so the picture is not
        // stretched.
        if (quad.snapped) {
            box.x = std::round(box.x);
            box.y = std::round(box.y);
        }
        // Clamped first, because a value outside 0 to 255 would wrap in the cast. An opacity of
        // 0.5 gives 127.5, which rounds to 128.
        const auto alpha = static_cast<Uint8>(whole(std::clamp(quad.opacity, 0.0F, 1.0F) * SDL_ALPHA_OPAQUE));
        if (quad.texture)
            return paintImage(quad, box, alpha);
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(m_renderer, quad.color.red, quad.color.green, quad.color.blue, alpha);
        SDL_RenderFillRectF(m_renderer, &box);
    }

    void clipTo(const std::optional<Rect>& clip) {
        // SDL batches on across calls that change nothing.
        const SDL_Rect box = wholePixels(toPixels(clip.value_or(Rect{})));
        // SDL counts the clip from the corner of the viewport, as it does the quads, so the
        // letterbox needs no offset here. Null turns clipping off.
        SDL_RenderSetClipRect(m_renderer, clip ? &box : nullptr);
    }

private:
    // The distance from the canvas's top down to the rectangle's top becomes y. On a canvas 600
    // high, a rectangle at 100 that is 50 high has its top at 150, so y is 450, or 900 at two
    // pixels per unit.
    SDL_FRect toPixels(const Rect& rect) const {
        const float scale = m_canvas.pixelsPerUnit;
        return toSdl(
            Transform{{scale, scale}, {}}.apply(Rect{{rect.origin.x, m_canvas.size.height - rect.top()}, rect.size}));
    }

    void paintImage(const Quad& quad, const SDL_FRect& box, Uint8 alpha) {
        // May wait for the decoding. The texture has to be among those of the canvas last
        // prepared, or the lookup throws.
        const TextureUploads::Upload& image = m_uploads.of(*quad.texture, *m_renderer);
        const Transform toTexels{{static_cast<float>(image.size.x), static_cast<float>(image.size.y)}, {}};
        // The source is a fraction of the image counted from the bottom. The lower half, at 0 and
        // 0.5 high, starts at 1 - 0.5 from the top, which is row 50 of 100.
        const Rect fromTop{{quad.source.origin.x, 1 - quad.source.top()}, quad.source.size};
        const SDL_Rect wanted = wholePixels(toSdl(toTexels.apply(fromTop)));
        SDL_Rect shown{};
        // An empty `wanted` intersects nothing, so it stops here as well and the divisions by its
        // sides below never meet a zero.
        if (!image.handle || !SDL_IntersectRect(&wanted, &image.kept, &shown))
            return;

        // The clear margins were cut off the image, so they come off the box too.
        const auto across = [&](int texels) {
            return box.w * static_cast<float>(texels) / static_cast<float>(wanted.w);
        };
        const auto down = [&](int texels) { return box.h * static_cast<float>(texels) / static_cast<float>(wanted.h); };
        // Mirroring swaps the margins. If 60 texels from 10 on are shown out of 100 wanted, the
        // left margin is 10, or 0 + 100 - 10 - 60 = 30 when mirrored.
        const int leftMargin = quad.mirrored ? wanted.x + wanted.w - shown.x - shown.w : shown.x - wanted.x;
        const SDL_FRect target{box.x + across(leftMargin), box.y + down(shown.y - wanted.y), across(shown.w),
                               down(shown.h)};
        // The uploaded texture holds only the kept part, so its texels count from that part's
        // corner.
        const SDL_Rect source{shown.x - image.kept.x, shown.y - image.kept.y, shown.w, shown.h};
        // The pivot is a fraction of the full box, but SDL wants it from the corner of the trimmed
        // target. In a box 100 wide with a left margin of 10, a pivot of 0.5 lies at 40.
        const SDL_FPoint pivot{box.x + box.w * quad.pivot.x - target.x, box.y + box.h * (1 - quad.pivot.y) - target.y};

        SDL_Texture* texture = image.handle.get();
        // An opaque image at full alpha replaces what is under it, so blending would be wasted
        // work.
        const SDL_BlendMode normal =
            image.opaque && alpha == SDL_ALPHA_OPAQUE ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        // These settings stay with the texture, which other quads may share, so each quad sets
        // them all anew.
        SDL_SetTextureBlendMode(texture, quad.blend == Blend::Additive ? SDL_BLENDMODE_ADD : normal);
        SDL_SetTextureColorMod(texture, quad.color.red, quad.color.green, quad.color.blue);
        SDL_SetTextureAlphaMod(texture, alpha);
        setFilter(texture, quad.filter == Filter::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_RenderCopyExF(m_renderer, texture, &source, &target, quad.rotation, &pivot,
                          quad.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }

    /// Setting the mode rebinds the texture, so it is set only when it changes.
    static void setFilter(SDL_Texture* texture, SDL_ScaleMode mode) {
        SDL_ScaleMode present{};
        SDL_GetTextureScaleMode(texture, &present);
        if (present != mode)
            SDL_SetTextureScaleMode(texture, mode);
    }

    SDL_Renderer* m_renderer;
    TextureUploads& m_uploads;
    const Canvas& m_canvas;
};

/// Keeps SDL's video running.
struct VideoSystem {
    VideoSystem() {
        // A constructor that throws gets no destructor call, so a failed start is not followed by
        // a quit.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw std::runtime_error(std::string("cannot open a display: ") + SDL_GetError());
    }
    // SDL counts the starts of a subsystem, and a copy would quit twice for one start.
    VideoSystem(const VideoSystem&) = delete;
    VideoSystem& operator=(const VideoSystem&) = delete;
    ~VideoSystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

} // namespace

// Members go in reverse order, and that order matters: the textures before their renderer, the
// renderer before the surface or window it draws to, and the video last.
struct View::Backend {
    Size offscreenSize;
    std::optional<VideoSystem> video;
    Owned<SDL_Window, SDL_DestroyWindow> window;
    OwnedSurface surface;
    Owned<SDL_Renderer, SDL_DestroyRenderer> renderer;
    TextureUploads uploads;

    SDL_Renderer& ready() {
        // A window's backend has its renderer from the start, so only an offscreen one gets past
        // this check, and only once.
        if (!renderer) {
            surface.reset(SDL_CreateRGBSurfaceWithFormat(0, whole(offscreenSize.width), whole(offscreenSize.height), 32,
                                                         SDL_PIXELFORMAT_RGB888));
            renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
        }
        return *renderer;
    }
};

View::View(std::unique_ptr<Backend> backend) : m_backend(std::move(backend)) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
}

// Defined here because destroying the pointer needs the complete `Backend`.
View::~View() = default;

std::unique_ptr<View> View::window(const std::string& title, Size size, const SurfaceFormat& format) {
    reuseImageMemory();
    // Set before anything is opened: SDL reads the batching hint when it makes the renderer, and
    // the compositor hint when it makes the window.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");

    auto backend = std::make_unique<Backend>();
    // The attributes below need running video, and they count only for windows made after them.
    backend->video.emplace();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, format.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, format.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, format.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, format.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format.stencil);
    // A machine without OpenGL still gets a window, drawn in software.
    for (const Uint32 drawing : {Uint32{SDL_WINDOW_OPENGL}, Uint32{0}}) {
        if (!backend->window)
            backend->window.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                                   whole(size.width), whole(size.height),
                                                   drawing | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    }
    if (backend->window)
        backend->renderer.reset(SDL_CreateRenderer(backend->window.get(), -1, 0));
    // Catches a missing window too, since the renderer is then still null.
    if (!backend->renderer)
        throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    SDL_StopTextInput(); // or an input method would keep Escape for itself
    // The constructor is private, out of reach of `make_unique`.
    return std::unique_ptr<View>(new View(std::move(backend)));
}

std::unique_ptr<View> View::offscreen(Size size) {
    auto backend = std::make_unique<Backend>();
    backend->offscreenSize = size;
    return std::unique_ptr<View>(new View(std::move(backend)));
}

Size View::size() const {
    if (!m_backend->window)
        return m_backend->offscreenSize;
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(m_backend->renderer.get(), &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

// The smaller ratio wins, so that both sides fit. A screen of 800 by 600 in 1000 by 700 pixels
// scales by 1.167 to 933 by 700, and the 67 spare columns put it at x 33. Corner and size are
// whole numbers, so the viewport matches them exactly.
Rect View::fit(Size screen) const {
    const Size pixels = size();
    const float scale = std::min(pixels.width / screen.width, pixels.height / screen.height);
    const Size fitted{std::round(screen.width * scale), std::round(screen.height * scale)};
    return {{std::floor((pixels.width - fitted.width) / 2), std::floor((pixels.height - fitted.height) / 2)}, fitted};
}

Vec2 View::toScreen(Vec2 pointer, Size screen) const {
    if (m_backend->window) { // on a dense display the pointer counts in larger units than pixels
        int width = 1;
        SDL_GetWindowSize(m_backend->window.get(), &width, nullptr);
        // With 1000 pixels across a window of 500 units, the pointer is doubled.
        pointer = pointer * (size().width / static_cast<float>(width));
    }
    const Rect area = fit(screen);
    // Undoes `fit`. Nothing is clamped, so a pointer in the letterbox gives a point outside the
    // screen.
    const Vec2 fromTop = (pointer - area.origin) * (screen.width / area.size.width);
    return {fromTop.x, screen.height - fromTop.y};
}

void View::draw(const Canvas& canvas) {
    SDL_Renderer& renderer = m_backend->ready();
    m_backend->uploads.prepare(canvas);

    const SDL_Rect area = wholePixels(toSdl(fit(canvas.size)));
    SDL_RenderSetViewport(&renderer, &area);
    // Clearing ignores the viewport, so the letterbox turns black along with the picture.
    SDL_SetRenderDrawColor(&renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(&renderer);
    Painter painter(renderer, m_backend->uploads, canvas);
    for (const Quad& quad : uncovered(canvas)) {
        if (isOnScreen(quad, canvas.size))
            painter.paint(quad);
    }
    // The clip lasts in the renderer, so the last quad's is taken off.
    painter.clipTo(std::nullopt);
}

// `screen` has to be the size of the canvas just drawn, or the area read is not the one drawn to.
// On failure the bitmap is empty.
Bitmap View::readPixels(Size screen) {
    const SDL_Rect area = wholePixels(toSdl(fit(screen)));
    Bitmap frame(area.w, area.h);
    if (SDL_RenderReadPixels(&m_backend->ready(), &area, SDL_PIXELFORMAT_ARGB8888, frame.pixels.data(), area.w * 4) !=
        0)
        return {};
    return frame;
}

void View::present() {
    SDL_RenderPresent(&m_backend->ready());
}

} // namespace engine
