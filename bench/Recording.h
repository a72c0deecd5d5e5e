#pragma once

// What the benchmark and its floor agree on. A recording is a folder: "<image>.png" for each image, and "frames", in
// which each frame is a count followed by that many quads.

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

namespace bench {

inline constexpr int WindowWidth = 1280;
inline constexpr int WindowHeight = 720;
inline constexpr int NoImage = -1;

struct RecordedBox {
    float x, y, width, height;
};

/// Boxes count from the top left: the target in pixels, the source in fractions of the image.
struct RecordedQuad {
    int image;
    RecordedBox source, target;
    float rotation;
    std::uint8_t red, green, blue, alpha;
    bool additive, mirrored;
};

/// Forgets the peak so far, so that the next starts from what the process holds now.
inline void clearPeak() {
    std::ofstream file("/proc/self/clear_refs");
    if (!(file << "5" << std::flush))
        throw std::runtime_error("cannot clear the peak of memory");
}

/// One of the figures of memory that the system keeps for this process, such as "VmRSS:".
inline double statusMegabytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word && word != field) {
    }
    double kilobytes = 0;
    status >> kilobytes;
    return kilobytes / 1024;
}

/// The most memory that this process has held since it started, or since `clearPeak`.
inline double peakMegabytes() {
    return statusMegabytes("VmHWM:");
}

} // namespace bench
