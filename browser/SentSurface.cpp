/*
 * Holds the shared memory that frames are written to: Slots pictures of equal size, one after
 * another, at four bytes a pixel. The constructor creates, sizes, seals and maps it, and a step
 * that fails after creation gives everything back through release. Moving hands over the
 * descriptor and the mapping, so that one object alone unmaps and closes them.
 */
#include "browser/SentSurface.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <utility>

namespace browser {

SentSurface::SentSurface(int width, int height) : m_width(width), m_height(height) {
    m_bytes = static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height) * Slots;
    // Sealing has to be allowed at creation, or F_ADD_SEALS fails. The size is set before the
    // seals, which forbid changing it.
    m_descriptor = memfd_create("velmora-web-frames", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (m_descriptor < 0)
        return;
    // Sealed at its size, so that the game's mapping can never run past the end of the memory.
    if (ftruncate(m_descriptor, static_cast<off_t>(m_bytes)) != 0 ||
        fcntl(m_descriptor, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
        release();
        return;
    }
    void* memory = mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_SHARED, m_descriptor, 0);
    if (memory == MAP_FAILED) {
        release();
        return;
    }
    m_memory = static_cast<std::uint8_t*>(memory);
}

SentSurface::SentSurface(SentSurface&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)), m_memory(std::exchange(other.m_memory, nullptr)),
      m_bytes(std::exchange(other.m_bytes, 0)), m_width(std::exchange(other.m_width, 0)),
      m_height(std::exchange(other.m_height, 0)) {}

SentSurface& SentSurface::operator=(SentSurface&& other) noexcept {
    if (this != &other) {
        release();
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_memory = std::exchange(other.m_memory, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
        m_width = std::exchange(other.m_width, 0);
        m_height = std::exchange(other.m_height, 0);
    }
    return *this;
}

SentSurface::~SentSurface() {
    release();
}

// The index must be from 0 to Slots - 1 and the memory mapped; neither is checked.
std::uint8_t* SentSurface::slot(int index) const {
    return m_memory + static_cast<std::size_t>(index) * (m_bytes / Slots);
}

// Resetting both members makes a second call do nothing.
void SentSurface::release() {
    if (m_memory)
        munmap(m_memory, m_bytes);
    if (m_descriptor >= 0)
        close(m_descriptor);
    m_memory = nullptr;
    m_descriptor = -1;
}

} // namespace browser
