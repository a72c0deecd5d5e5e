// Stands in for velmora-web and does what VELMORA_STAND_IN says, one step after another, separated by ';':
//   memfd BYTES       new shared memory of that size, sealed as the real program seals it
//   unsealed BYTES    the same, with no seals at all
//   send WORDS        a message of these words (none: an empty one)
//   sendfd WORDS      the same, carrying the shared memory
//   shrink            cuts the shared memory down to nothing
//   await WORD        reads until the game sends this word
//   shutread          takes no more messages from the game
//   exit              ends at once
// After the last step it waits to be killed, as the real program waits for the game.
#include "engine/web/BrowserLink.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

using engine::web::BrowserDescriptor;
using engine::web::BrowserLink;

namespace {

int sharedMemory(long bytes, bool sealed) {
    const int memory = memfd_create("stand-in", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (memory < 0 || ftruncate(memory, bytes) != 0)
        std::exit(3);
    if (sealed && fcntl(memory, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0)
        std::exit(3);
    return memory;
}

void await(const BrowserLink& link, const std::string& word) {
    for (;;) {
        bool closed = false;
        if (const auto message = link.receive(closed); message && message->word == word)
            return;
        if (closed)
            std::exit(0);
        pollfd wait{link.descriptor(), POLLIN, 0};
        poll(&wait, 1, 100);
    }
}

} // namespace

int main() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const BrowserLink link(BrowserDescriptor);
    const char* script = std::getenv("VELMORA_STAND_IN");
    std::istringstream steps(script ? script : "");
    int memory = -1;
    for (std::string step; std::getline(steps, step, ';');) {
        std::istringstream words(step);
        std::string command;
        words >> command;
        std::string rest;
        std::getline(words >> std::ws, rest);
        if (command == "memfd" || command == "unsealed")
            memory = sharedMemory(std::stol(rest), command == "memfd");
        else if (command == "send" || command == "sendfd")
            link.send(rest, {}, command == "sendfd" ? memory : -1);
        else if (command == "shrink")
            ftruncate(memory, 0);
        else if (command == "await")
            await(link, rest);
        else if (command == "shutread")
            shutdown(BrowserDescriptor, SHUT_RD);
        else if (command == "exit")
            return 0;
    }
    for (;;)
        pause();
}
