#include "engine/web/BrowserProcess.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <fmt/core.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace engine::web {
namespace {

std::string faceOption(const Face& face) {
    std::string option = face.path;
    for (const auto& [on, name] : {std::pair{face.bold, ":bold"},
                                   {face.italic, ":italic"},
                                   {face.monospace, ":monospace"},
                                   {face.slanted, ":slanted"}})
        if (on)
            option += name;
    return option;
}

std::vector<std::string> arguments(const std::string& program, const BrowserOptions& options) {
    std::vector<std::string> all{program,
                                 "--assets",
                                 options.assetFolder,
                                 "--language",
                                 options.language,
                                 "--size",
                                 fmt::format("{}", options.size.width),
                                 fmt::format("{}", options.size.height),
                                 fmt::format("{}", options.scale),
                                 "--time-limit",
                                 fmt::format("{}", options.timeLimit.count()),
                                 "--memory-limit",
                                 fmt::format("{}", options.memoryLimitMegabytes)};
    for (const Face& face : options.fonts) {
        all.emplace_back("--font");
        all.push_back(faceOption(face));
    }
    return all;
}

/// Undone by the destructor, whatever happens between.
template <class T, int (*Destroy)(T*)>
struct SpawnPart {
    T value{};
    ~SpawnPart() { Destroy(&value); }
};

} // namespace

std::string BrowserProcess::programFile() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&BrowserProcess::programFile), &info) == 0 || !info.dli_fname)
        return BrowserProgram;
    return (std::filesystem::absolute(info.dli_fname).parent_path() / BrowserProgram).string();
}

std::unique_ptr<BrowserProcess> BrowserProcess::start(const BrowserOptions& options, std::string& why) {
    auto [ours, theirs] = BrowserLink::pair();
    if (ours.descriptor() < 0) {
        why = fmt::format("no link: {}", std::strerror(errno));
        return nullptr;
    }
    // Duplicating a descriptor onto itself would leave it closed on exec.
    if (theirs.descriptor() == BrowserDescriptor)
        theirs = BrowserLink(fcntl(theirs.descriptor(), F_DUPFD_CLOEXEC, BrowserDescriptor + 1));

    SpawnPart<posix_spawn_file_actions_t, posix_spawn_file_actions_destroy> actions;
    posix_spawn_file_actions_init(&actions.value);
    posix_spawn_file_actions_adddup2(&actions.value, theirs.descriptor(), BrowserDescriptor);

    // Its own group, so that one signal ends it with all that it starts; and none of the signals that we set aside.
    SpawnPart<posix_spawnattr_t, posix_spawnattr_destroy> attributes;
    posix_spawnattr_init(&attributes.value);
    posix_spawnattr_setflags(&attributes.value, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes.value, 0);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes.value, &signals);
    for (const int signal : {SIGPIPE, SIGCHLD, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ})
        sigaddset(&signals, signal);
    posix_spawnattr_setsigdefault(&attributes.value, &signals);

    const std::string program = programFile();
    std::vector<std::string> words = arguments(program, options);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t id = 0;
    if (const int error = posix_spawn(&id, program.c_str(), &actions.value, &attributes.value, argv.data(), environ)) {
        why = fmt::format("cannot start {}: {}", program, std::strerror(error));
        return nullptr;
    }
    return std::unique_ptr<BrowserProcess>(new BrowserProcess(id, std::move(ours)));
}

BrowserProcess::~BrowserProcess() {
    kill(-m_id, SIGKILL);
    // Once the signal is in, this takes no time; but the main loop does not wait even that.
    if (waitpid(m_id, nullptr, WNOHANG) == 0)
        std::thread([id = m_id] {
            while (waitpid(id, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
}

} // namespace engine::web
