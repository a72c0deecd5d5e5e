#pragma once

#include <cstddef>
#include <cstdint>

namespace browser {

/// The program's side of the surface that it sends the game: shared memory of two frame slots, one after the other,
/// sealed at its size. The game maps it once and reads a slot while the program draws into the other.
class SentSurface {
public:
    static constexpr int Slots = 2;

    SentSurface() = default;
    SentSurface(int width, int height);
    SentSurface(SentSurface&& other) noexcept;
    SentSurface& operator=(SentSurface&& other) noexcept;
    SentSurface(const SentSurface&) = delete;
    SentSurface& operator=(const SentSurface&) = delete;
    ~SentSurface();

    bool valid() const { return m_memory != nullptr; }
    int descriptor() const { return m_descriptor; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int stride() const { return m_width * 4; }
    std::uint8_t* slot(int index) const;

private:
    void release();

    int m_descriptor = -1;
    std::uint8_t* m_memory = nullptr;
    std::size_t m_bytes = 0;
    int m_width = 0;
    int m_height = 0;
};

} // namespace browser
