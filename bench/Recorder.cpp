/*
 * Writes each canvas as a count and its quads, and saves each texture as a numbered image when it
 * first appears. The numbers last as long as the recorder, so later frames refer to images already
 * saved.
 */
#include "bench/Recorder.h"

#include <algorithm>

using namespace engine;

namespace bench {
namespace {

// Turns a box measured from the bottom into one measured from the top: in a height of 720, a top
// of 150 becomes 570.
RecordedBox fromTop(const Rect& rect, float height) {
    return {rect.origin.x, height - rect.top(), rect.size.width, rect.size.height};
}

} // namespace

int Recorder::numberOf(const Ref<const Texture>& texture) {
    if (!texture)
        return NoImage;
    // The map's size before the insertion is the next free number: 0, 1, 2 and so on. Entries are
    // never removed, so no number is used twice.
    const auto [entry, isNew] = m_numbers.try_emplace(texture, static_cast<int>(m_numbers.size()));
    if (isNew)
        texture->pixels().savePng(m_folder + '/' + std::to_string(entry->second) + ".png");
    return entry->second;
}

void Recorder::record(const Canvas& canvas) {
    const std::size_t count = canvas.quads.size();
    m_frames.write(reinterpret_cast<const char*>(&count), sizeof count);
    for (const Quad& quad : canvas.quads) {
        // Opacity is clamped before it is scaled, as a value beyond 255 would not fit the byte;
        // 0.5 becomes 127.
        const RecordedQuad recorded{numberOf(quad.texture),
                                    fromTop(quad.source, 1),
                                    fromTop(quad.target, canvas.size.height),
                                    quad.rotation,
                                    quad.color.red,
                                    quad.color.green,
                                    quad.color.blue,
                                    static_cast<std::uint8_t>(std::clamp(quad.opacity, 0.0F, 1.0F) * 255),
                                    quad.blend == Blend::Additive,
                                    quad.mirrored};
        m_frames.write(reinterpret_cast<const char*>(&recorded), sizeof recorded);
    }
}

} // namespace bench
