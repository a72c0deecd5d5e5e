#pragma once

#include "engine/Ref.h"
#include "engine/gfx/Bitmap.h"

#include <string>

namespace engine {

/// A TrueType face. A size is the height of the em; every text here is one line of UTF-8.
class Font {
public:
    /// The cached face at `path` in the asset tree. A missing or broken one is logged once and is null. A slanted one
    /// stands in for an italic that the face does not have.
    static Ref<Font> load(const std::string& path, bool slanted = false);
    /// A face of the caller's own, or null.
    static Ref<Font> open(const std::string& file, bool slanted = false);

    struct Face;
    explicit Font(std::unique_ptr<Face> face);
    ~Font();

    float width(const std::string& text, float size) const;
    bool covers(std::wstring_view characters) const;
    /// From the baseline to the top and to the bottom of the face's own line, both positive.
    float ascent(float size) const;
    float descent(float size) const;
    /// The height of a small x above the baseline.
    float xHeight(float size) const;

    /// White text on a clear ground, with the baseline `ascent(pixelSize)` below the top.
    Bitmap render(const std::string& text, float pixelSize);

private:
    std::unique_ptr<Face> m_face;
};

} // namespace engine
