// Whatever address a page asks for, the asset scheme answers with a regular file inside the tree, or with nothing.
#include "browser/AssetScheme.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

/// A tree with a file, a folder, a link inside it and links that lead out, beside a file that must stay out of reach.
std::string makeTree() {
    const std::filesystem::path top =
        std::filesystem::temp_directory_path() / ("asset-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(top / "assets/popup");
    std::ofstream(top / "secret.txt") << "secret";
    std::ofstream(top / "assets/popup/page.html") << "<p>page";
    std::filesystem::create_symlink("../secret.txt", top / "assets/out.txt");
    std::filesystem::create_symlink("/", top / "assets/root");
    std::filesystem::create_symlink("popup/page.html", top / "assets/in.html");
    return std::filesystem::canonical(top / "assets").string();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string root = makeTree();
    const std::string address = "asset://game/" + std::string(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (const auto file = browser::assetPath(root, address, error)) {
        struct stat status {};
        if (!file->starts_with(root + "/") || lstat(file->c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
            file->find("/..") != std::string::npos)
            std::abort();
    }
    return 0;
}
