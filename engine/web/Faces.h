#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace litehtml {
class element;
}

namespace engine::web {

class PagePainter;

/// A font file in the asset tree, and the text that it draws.
struct Face {
    std::string path;
    bool bold = false;
    bool italic = false;
    bool monospace = false;
    /// Slanted by the engine: an italic for a face that has none of its own.
    bool slanted = false;
};

/// What a style asks of a face.
struct FaceStyle {
    bool bold = false;
    bool italic = false;
    bool monospace = false;
};

/// What `ex` and `ch` are in a face, in pixels.
struct FaceMetrics {
    float xHeight = 0;
    /// The advance of a zero.
    float zeroWidth = 0;
};

/// From litehtml's font request: the font-family list, the weight as a number and whether it is italic. A family that
/// is neither generic nor known as monospace is passed over, as a browser passes over one it does not have.
FaceStyle faceStyle(std::string_view families, int weight, bool italic);

/// The places among `faces` that text of this style tries in turn: those of the style, or else those nearest to it, a
/// proportional or monospace face before an italic one and that before the weight.
std::vector<std::size_t> facesFor(const std::vector<Face>& faces, const FaceStyle& style);

/// What a browser's own style sheet says of the faces of elements.
extern const char* const FaceStyleSheet;

/// Declarations that give the element's lengths in `ex` and `ch`, which litehtml takes for pixels, in pixels of its
/// face; empty when it has none.
std::string lengthsInFaceUnits(litehtml::element& element, const PagePainter& painter);

} // namespace engine::web
