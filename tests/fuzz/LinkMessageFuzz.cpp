// Whatever the browser program sends, and a page can put any address or text into it, reads as a message or as none.
#include "engine/web/BrowserLink.h"

#include <cstddef>
#include <cstdint>
#include <sys/socket.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto ends = engine::web::BrowserLink::pair();
    if (send(ends.first.descriptor(), data, size, MSG_DONTWAIT) < 0)
        return 0;
    bool closed = false;
    if (const auto message = ends.second.receive(closed)) {
        for (std::size_t i = 0; i <= message->arguments.size() + 1; ++i) {
            (void)message->number(i);
            (void)message->rest(i);
        }
    }
    return 0;
}
