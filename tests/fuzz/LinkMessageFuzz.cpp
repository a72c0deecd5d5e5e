// Whatever the browser program sends, and a page can put any address or text into it, reads as a message or as none,
// maps no memory that the view did not ask for, and leaves no descriptor open. The first byte says whether a
// descriptor comes with the rest, and which: sealed memory, memory that may shrink, or none.
#include "engine/web/BrowserLink.h"
#include "engine/web/ReceivedSurface.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

int memory(bool sealed) {
    const int descriptor = memfd_create("fuzz", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (descriptor < 0 || ftruncate(descriptor, 64 * 256 * 2) != 0)
        std::abort();
    if (sealed && fcntl(descriptor, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0)
        std::abort();
    return descriptor;
}

/// The lowest descriptor that is free; it stays the same unless one leaks.
int lowestFree() {
    const int probe = dup(0);
    close(probe);
    return probe;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto ends = engine::web::BrowserLink::pair();
    static const int sealed = memory(true);
    static const int unsealed = memory(false);
    static const int free = lowestFree();
    if (size == 0)
        return 0;
    const int kind = data[0] % 3;
    const engine::web::BrowserLink& sender = ends.first;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    // Sent as it is, to be split into words at the other end.
    if (!sender.send(text, {}, kind == 0 ? -1 : kind == 1 ? sealed : unsealed))
        return 0;
    bool closed = false;
    if (const auto message = ends.second.receive(closed)) {
        for (std::size_t i = 0; i <= message->arguments.size() + 1; ++i) {
            (void)message->number(i);
            (void)message->integer(i);
            (void)message->rest(i);
        }
        std::string why;
        if (const auto surface = engine::web::ReceivedSurface::map(*message, 64, 64, why)) {
            if (kind != 1)
                std::abort();
            (void)surface->copy(0);
            (void)surface->copy(1);
        }
    }
    if (closed || lowestFree() != free)
        std::abort();
    return 0;
}
