#include "tests/browser/BrowserProgram.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::uint32_t straight(std::uint32_t pixel) {
    const std::uint32_t alpha = pixel >> 24U;
    if (alpha == 0 || alpha == 255)
        return alpha == 0 ? 0 : pixel;
    const auto channel = [&](unsigned shift) {
        return std::min<std::uint32_t>(255, ((pixel >> shift & 0xFFU) * 255 + alpha / 2) / alpha) << shift;
    };
    return alpha << 24U | channel(16) | channel(8) | channel(0);
}

} // namespace

BrowserProgram::BrowserProgram(const Setup& setup) {
    auto [ours, theirs] = engine::web::BrowserLink::pair();
    m_link = std::move(ours);
    const std::string assets = setup.assets.empty() ? VELMORA_BUILD_DIR "/assets" : setup.assets;
    std::vector<std::string> arguments{VELMORA_BUILD_DIR "/velmora-web",
                                       "--assets",
                                       assets,
                                       "--language",
                                       setup.language,
                                       "--size",
                                       std::to_string(setup.width),
                                       std::to_string(setup.height),
                                       std::to_string(setup.scale),
                                       "--time-limit",
                                       std::to_string(setup.timeLimitMs)};
    if (setup.memoryLimitMb > 0) {
        arguments.emplace_back("--memory-limit");
        arguments.push_back(std::to_string(setup.memoryLimitMb));
    }
    for (const std::string& font : gameFonts(setup.language)) {
        arguments.emplace_back("--font");
        arguments.push_back(font);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable)
        variables.emplace_back(*variable);
    variables.insert(variables.end(), setup.environment.begin(), setup.environment.end());
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs.descriptor(), engine::web::BrowserDescriptor);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    if (posix_spawn(&m_id, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0)
        m_id = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

BrowserProgram::~BrowserProgram() {
    // A sanitizer's report ends the program with a status of its own.
    if (m_id > 0) {
        EXPECT_EQ(close(), 0) << "velmora-web did not end well";
    }
    if (m_memory)
        munmap(m_memory, m_bytes);
}

void BrowserProgram::send(std::string_view word, std::string_view arguments) {
    m_link.send(word, arguments);
}

void BrowserProgram::take(const engine::web::Message& message) {
    m_heard.push_back(message.word + (message.text.empty() ? "" : " " + message.text));
    if (message.word == "surface") {
        if (m_memory)
            munmap(m_memory, m_bytes);
        m_memory = nullptr;
        m_width = static_cast<int>(message.number(0).value_or(0));
        m_height = static_cast<int>(message.number(1).value_or(0));
        m_stride = static_cast<int>(message.number(2).value_or(0));
        m_bytes = static_cast<std::size_t>(m_height) * m_stride * 2;
        void* memory = mmap(nullptr, m_bytes, PROT_READ, MAP_SHARED, message.descriptor, 0);
        m_memory = memory == MAP_FAILED ? nullptr : memory;
        ::close(message.descriptor);
    } else if (message.word == "frame" && m_memory) {
        const int slot = static_cast<int>(message.number(0).value_or(0));
        const auto* pixels =
            static_cast<const std::uint8_t*>(m_memory) + static_cast<std::size_t>(slot) * m_height * m_stride;
        m_frame = engine::Bitmap(m_width, m_height);
        for (int y = 0; y < m_height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::size_t>(y) * m_stride);
            for (int x = 0; x < m_width; ++x)
                m_frame.at(x, y) = straight(row[x]);
        }
        ++m_frames;
        if (givesBack)
            send("done", std::to_string(slot));
        else
            held.push_back(slot);
    } else if (message.descriptor >= 0) {
        ::close(message.descriptor);
    }
}

std::optional<engine::web::Message> BrowserProgram::next(double seconds) {
    const Clock::time_point start = Clock::now();
    while (!m_closed) {
        bool closed = false;
        if (std::optional<engine::web::Message> message = m_link.receive(closed)) {
            take(*message);
            return message;
        }
        if (closed) {
            m_closed = true;
            break;
        }
        const double left = seconds - secondsSince(start);
        if (left <= 0)
            break;
        pollfd wait{m_link.descriptor(), POLLIN, 0};
        poll(&wait, 1, static_cast<int>(std::min(left, 0.1) * 1000) + 1);
    }
    return std::nullopt;
}

std::optional<engine::web::Message> BrowserProgram::await(std::string_view word, double seconds) {
    const Clock::time_point start = Clock::now();
    for (double left = seconds; left > 0; left = seconds - secondsSince(start)) {
        std::optional<engine::web::Message> message = next(left);
        if (!message)
            return std::nullopt;
        if (message->word == word)
            return message;
    }
    return std::nullopt;
}

void BrowserProgram::readFor(double seconds) {
    const Clock::time_point start = Clock::now();
    for (double left = seconds; left > 0; left = seconds - secondsSince(start))
        next(left);
}

bool BrowserProgram::show(const std::string& url, double seconds) {
    const Clock::time_point start = Clock::now();
    send("load", url);
    for (;;) {
        const std::optional<engine::web::Message> message = next(seconds - secondsSince(start));
        if (!message || message->word == "failed" || message->word == "crashed")
            return false;
        if (message->word == "address")
            break;
    }
    return await("frame", seconds - secondsSince(start)).has_value();
}

int BrowserProgram::close(double seconds) {
    if (m_id <= 0)
        return -1;
    m_link = engine::web::BrowserLink();
    const Clock::time_point start = Clock::now();
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(m_id, &status, WNOHANG)) == 0 && secondsSince(start) < seconds)
        usleep(10000);
    if (done == 0) {
        kill(-m_id, SIGKILL);
        waitpid(m_id, &status, 0);
        m_id = -1;
        return -1;
    }
    m_id = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> gameFonts(const std::string& language) {
    const bool japanese = language == "ja";
    const std::string own[] = {"fonts/08SeoulNamsanEB.ttf", "fonts/Spoqa Han Sans JP Bold_subset.ttf"};
    const auto both = [&](const std::string& korean, const std::string& japaneseFace, const std::string& marks) {
        return japanese ? std::vector<std::string>{japaneseFace + marks, korean + marks}
                        : std::vector<std::string>{korean + marks, japaneseFace + marks};
    };
    std::vector<std::string> fonts;
    const auto add = [&](const std::vector<std::string>& more) { fonts.insert(fonts.end(), more.begin(), more.end()); };
    add(both(own[0], own[1], ":bold"));
    add(both("fonts/NanumBarunGothic.ttf", "fonts/Mplus1-Regular.otf", ""));
    fonts.emplace_back("fonts/DejaVuSans-Oblique.ttf:italic");
    add(both("fonts/NanumBarunGothic.ttf", "fonts/Mplus1-Regular.otf", ":italic:slanted"));
    fonts.emplace_back("fonts/DejaVuSans-BoldOblique.ttf:bold:italic");
    add(both(own[0], own[1], ":bold:italic:slanted"));
    fonts.emplace_back("fonts/DejaVuSansMono.ttf:monospace");
    add(both("fonts/NanumGothicCoding.ttf", "fonts/Mplus1Code-Regular.otf", ":monospace"));
    fonts.emplace_back("fonts/DejaVuSansMono-Bold.ttf:bold:monospace");
    add(both("fonts/NanumGothicCodingBold.ttf", "fonts/Mplus1Code-Bold.otf", ":bold:monospace"));
    fonts.emplace_back("fonts/DejaVuSansMono-Oblique.ttf:italic:monospace");
    add(both("fonts/NanumGothicCoding.ttf", "fonts/Mplus1Code-Regular.otf", ":italic:monospace:slanted"));
    fonts.emplace_back("fonts/DejaVuSansMono-BoldOblique.ttf:bold:italic:monospace");
    add(both("fonts/NanumGothicCodingBold.ttf", "fonts/Mplus1Code-Bold.otf", ":bold:italic:monospace:slanted"));
    return fonts;
}

std::vector<pid_t> descendants(pid_t root) {
    std::vector<std::pair<pid_t, pid_t>> parents;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        parents.emplace_back(std::stoi(name), parent);
    }
    std::vector<pid_t> found{root};
    for (std::size_t i = 0; i < found.size(); ++i) {
        for (const auto& [id, parent] : parents) {
            if (parent == found[i])
                found.push_back(id);
        }
    }
    found.erase(found.begin());
    return found;
}

std::string processName(pid_t id) {
    std::ifstream file("/proc/" + std::to_string(id) + "/comm");
    std::string name;
    std::getline(file, name);
    return name;
}

} // namespace testing_support
