/*
 * Reads a whole file in blocks of up to 64 KiB, and gives nothing if an error cuts the reading
 * short.
 */
#include "engine/platform/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>

namespace engine {

std::optional<std::string> fileContents(const std::string& file) {
    const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    std::string contents;
    std::array<char, 1 << 16> buffer{};
    ssize_t count = 0;
    while ((count = read(descriptor, buffer.data(), buffer.size())) > 0)
        contents.append(buffer.data(), static_cast<std::size_t>(count));
    close(descriptor);
    // The last count is 0 at the end of the file, so an empty file gives an empty string.
    return count < 0 ? std::nullopt : std::optional(std::move(contents));
}

} // namespace engine
