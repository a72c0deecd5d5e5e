#pragma once

#include "engine/Geometry.h"
#include "engine/web/BrowserLink.h"
#include "engine/web/Face.h"

#include <sys/types.h>

#include <chrono>
#include <memory>

namespace engine::web {

/// What `velmora-web` starts with.
struct BrowserOptions {
    std::string assetFolder;
    std::string language;
    /// The view in CSS pixels, and device pixels for each of them.
    Size size;
    float scale = 1;
    std::chrono::milliseconds timeLimit{};
    /// 0 for none.
    int memoryLimitMegabytes = 0;
    /// The first is the page's default face.
    std::vector<Face> fonts;
};

/// A running `velmora-web` and our end of its link. The program and every process that it starts are one process
/// group, which ends with this object; the program is reaped on a thread of its own, so nobody waits for it.
class BrowserProcess {
public:
    /// Null when it cannot start, with the reason in `why`.
    static std::unique_ptr<BrowserProcess> start(const BrowserOptions& options, std::string& why);

    BrowserProcess(const BrowserProcess&) = delete;
    BrowserProcess& operator=(const BrowserProcess&) = delete;
    ~BrowserProcess();

    const BrowserLink& link() const { return m_link; }
    /// Also the process group's.
    pid_t id() const { return m_id; }

    /// For a caller that may wait: closes the link, gives the program this long to end by itself, and then ends the
    /// group. The exit status as a shell gives it, or -1 when the program had to be killed.
    int finish(std::chrono::milliseconds limit);

    /// The program beside the library that holds the engine.
    static std::string programFile();
    /// Tests put a program of their own in its place; empty puts the real one back.
    static void replaceProgram(std::string file);

private:
    BrowserProcess(pid_t id, BrowserLink link) : m_id(id), m_link(std::move(link)) {}

    pid_t m_id;
    BrowserLink m_link;
};

} // namespace engine::web
