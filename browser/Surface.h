#pragma once

#include <cstddef>
#include <cstdint>

namespace browser {

/// Shared memory for the game: two slots of one frame each, one after the other. The game maps it once and reads a
/// slot while the program draws into the other.
class Surface {
public:
    static constexpr int Slots = 2;

    Surface() = default;
    Surface(int width, int height);
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface();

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
