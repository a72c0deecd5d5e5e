#include "engine/web/BrowserProcess.h"

#include "engine/platform/Log.h"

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
                                 fmt::format("{}", options.timeLimit.count())};
    if (options.memoryLimitMegabytes > 0) {
        all.emplace_back("--memory-limit");
        all.push_back(fmt::format("{}", options.memoryLimitMegabytes));
    }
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

/// The group is killed by the program's id. With SIGCHLD ignored the kernel reaps the program the moment it ends, and
/// the id may go to another process, even head another group, before the kill comes. Left to its default, an ended
/// program stays a zombie that holds its id until it is reaped here, after the kill.
void keepEndedChildren() {
    struct sigaction current {};
    if (sigaction(SIGCHLD, nullptr, &current) != 0)
        return;
    const bool ignored = (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN;
    if (!ignored && (current.sa_flags & SA_NOCLDWAIT) == 0)
        return;
    if (ignored)
        current.sa_handler = SIG_DFL;
    current.sa_flags &= ~SA_NOCLDWAIT;
    sigaction(SIGCHLD, &current, nullptr);
    log::debug("SIGCHLD is no longer ignored, so that the browser's id stays its own until it is reaped");
}

std::string& replacementProgram() {
    static std::string file;
    return file;
}

} // namespace

void BrowserProcess::replaceProgram(std::string file) {
    replacementProgram() = std::move(file);
}

std::string BrowserProcess::programFile() {
    if (!replacementProgram().empty())
        return replacementProgram();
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

    keepEndedChildren();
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

int BrowserProcess::finish(std::chrono::milliseconds limit) {
    m_link = BrowserLink();
    const auto end = std::chrono::steady_clock::now() + limit;
    bool ended = false;
    // Not reaped yet, so that the id stays the group's for the kill that ends whatever the program leaves behind.
    for (;;) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(m_id), &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno != EINTR)
            break;
        if (info.si_pid == m_id) {
            ended = true;
            break;
        }
        if (std::chrono::steady_clock::now() > end)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(-m_id, SIGKILL);
    int status = 0;
    pid_t reaped = -1;
    while ((reaped = waitpid(m_id, &status, 0)) < 0 && errno == EINTR) {
    }
    m_id = -1;
    if (!ended || reaped < 0)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

BrowserProcess::~BrowserProcess() {
    if (m_id <= 0)
        return;
    kill(-m_id, SIGKILL);
    // Once the signal is in, this takes no time; but the main loop does not wait even that.
    if (waitpid(m_id, nullptr, WNOHANG) == 0)
        std::thread([id = m_id] {
            while (waitpid(id, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
}

} // namespace engine::web
