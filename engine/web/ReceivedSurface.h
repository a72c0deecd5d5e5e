#pragma once

#include "engine/gfx/Bitmap.h"
#include "engine/web/BrowserLink.h"

#include <cstddef>
#include <memory>
#include <string>

namespace engine::web {

/// The two frame slots that the browser program sends with `surface`, mapped for reading on the game's side.
class ReceivedSurface {
public:
    /// Null, with the reason in `why`, unless the message names slots of at most `maxWidth` x `maxHeight` pixels in
    /// memory that is large enough and sealed against shrinking: memory that shrank under the mapping would end the
    /// game at its next read.
    static std::unique_ptr<ReceivedSurface> map(const Message& message, int maxWidth, int maxHeight, std::string& why);

    ReceivedSurface(const ReceivedSurface&) = delete;
    ReceivedSurface& operator=(const ReceivedSurface&) = delete;
    ~ReceivedSurface();

    int width() const { return m_width; }
    int height() const { return m_height; }
    /// The slot's premultiplied pixels as straight ones.
    Bitmap copy(int slot) const;

private:
    ReceivedSurface(const std::byte* data, std::size_t length, int width, int height, std::size_t stride)
        : m_data(data), m_length(length), m_width(width), m_height(height), m_stride(stride) {}

    const std::byte* m_data;
    std::size_t m_length;
    int m_width;
    int m_height;
    std::size_t m_stride;
};

} // namespace engine::web
