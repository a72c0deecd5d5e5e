/*
 * Tunes glibc's allocator to keep freed image blocks for reuse, and trims them on request;
 * elsewhere both calls do nothing.
 */
#include "engine/gfx/ImageMemory.h"

#include <malloc.h>

namespace engine {

void reuseImageMemory() {
#ifdef __GLIBC__
    constexpr int Megabyte = 1 << 20;
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 6 * Megabyte);
    mallopt(M_TRIM_THRESHOLD, 128 * Megabyte);
#endif
}

void releaseSpareMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace engine
