// Another program that writes to the disk: it appends to a file at a steady rate and syncs it every second, as a
// download would, until it is told to stop. Its file has no name, so that however it ends, nothing is left behind.
//
//     diskwriter FOLDER MEGABYTES RATE SECONDS PARENT
//
// The file lies in FOLDER's file system and never grows past MEGABYTES. It writes RATE megabytes a second, whatever the
// disk could take: enough to make other programs' syncs slow, without wearing the disk out. It stops after SECONDS, at
// a SIGTERM or SIGINT, or when the process PARENT ends. Then it prints the megabytes that it wrote, those between two
// syncs, the median and slowest of its syncs in milliseconds, and "stopped", or "gave-up" if it ran out of time or
// could not write.

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t BlockBytes = 1 << 20;

std::atomic<bool> stopping = false;

void stop(int /*signal*/) {
    stopping = true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: diskwriter FOLDER MEGABYTES RATE SECONDS PARENT\n");
        return 2;
    }
    // A parent that is killed cannot stop us, so its end does.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != std::stoi(argv[5]))
        return 1;
    struct sigaction action {};
    action.sa_handler = stop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    const int file = open(argv[1], O_TMPFILE | O_WRONLY, 0600);
    if (file < 0) {
        std::perror("diskwriter: cannot make a file without a name there");
        return 1;
    }
    const std::size_t blocks = std::max(1UL, std::stoul(argv[2]) * (1 << 20) / BlockBytes);
    const std::size_t blocksPerSecond = std::max(1UL, std::stoul(argv[3]) * (1 << 20) / BlockBytes);
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::seconds(std::stoi(argv[4]));
    const Clock::duration interval =
        std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / blocksPerSecond;

    std::vector<char> block(BlockBytes);
    for (std::size_t byte = 0; byte < block.size(); ++byte)
        block[byte] = static_cast<char>(byte * 2654435761U >> 24);
    std::vector<double> syncs;
    std::size_t written = 0;
    auto due = Clock::now();
    while (!stopping && Clock::now() < end) {
        // Starting the file over makes each round allocate anew, which the file system's journal has to order.
        if (written % blocks == 0 && ftruncate(file, 0) != 0)
            break;
        if (pwrite(file, block.data(), block.size(), static_cast<off_t>(written % blocks * BlockBytes)) < 0)
            break;
        if (++written % blocksPerSecond == 0) {
            const auto syncStart = Clock::now();
            fdatasync(file);
            syncs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - syncStart).count());
        }
        if (written == 1) {
            std::printf("Writing\n");
            std::fflush(stdout);
        }
        // Never ahead of the rate, and a disk that was slow is not made up for with a burst.
        due = std::max(due + interval, Clock::now());
        std::this_thread::sleep_until(due);
    }
    std::ranges::sort(syncs);
    const auto share = [&](double part) { return syncs.empty() ? 0 : syncs[(syncs.size() - 1) * part]; };
    std::printf("%zu %zu %.1f %.1f %s\n", written * BlockBytes >> 20, blocksPerSecond * BlockBytes >> 20, share(0.5),
                share(1), stopping ? "stopped" : "gave-up");
    return 0;
}
