#pragma once

#include "engine/gfx/Canvas.h"

#include <memory>
#include <string>

namespace engine {

/// The bits that the application asks of the drawing surface.
struct SurfaceFormat {
    int red = 8;
    int green = 8;
    int blue = 8;
    int alpha = 0;
    int depth = 0;
    int stencil = 0;
};

/// Where frames are drawn: a window, or memory. The picture is scaled to fit and letterboxed.
class View {
public:
    /// Throws `std::runtime_error` when there is no display.
    static std::unique_ptr<View> window(const std::string& title, Size size, const SurfaceFormat& format);
    /// Needs no display, and costs nothing until something is drawn.
    static std::unique_ptr<View> offscreen(Size size);
    ~View();

    /// In pixels.
    Size size() const;
    /// The pixels that a screen of the given size covers, counted from the top left.
    Rect fit(Size screen) const;
    /// The screen point under a pointer position given in window coordinates.
    Vec2 toScreen(Vec2 pointer, Size screen) const;

    void draw(const Canvas& canvas);
    /// The frame just drawn, without its letterbox. Call it before `present`.
    Bitmap readPixels(Size screen);
    void present();

private:
    struct Backend;
    explicit View(std::unique_ptr<Backend> backend);

    std::unique_ptr<Backend> m_backend;
};

} // namespace engine
