/*
 * Starts velmora-web, talks to it over its link and records what it says. All reading goes through
 * next, which hands each message to take before returning it, so the history, the newest frame and
 * the held slots stay current whichever reading method a test uses. Nothing is read in the
 * background: frames and answers wait in the link until a test reads.
 */
#include "tests/browser/BrowserProgram.h"

#include "tests/support/Harness.h"
#include "ui/WebviewManager.h"

#include <poll.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// The environment changed for as long as it lives, for a program started meanwhile.
class ChangedEnvironment {
public:
    // Each entry needs an equals sign and a name of its own, since the text after the sign is
    // taken as the value. "HOME=" sets an empty value and does not unset the variable.
    explicit ChangedEnvironment(const std::vector<std::string>& variables) {
        for (const std::string& variable : variables) {
            const std::string name = variable.substr(0, variable.find('='));
            const char* before = std::getenv(name.c_str());
            // Copied before setenv runs, which may invalidate the pointer that getenv gave.
            m_before.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
            setenv(name.c_str(), variable.substr(name.size() + 1).c_str(), 1);
        }
    }
    ChangedEnvironment(const ChangedEnvironment&) = delete;
    ChangedEnvironment& operator=(const ChangedEnvironment&) = delete;
    ~ChangedEnvironment() {
        for (const auto& [name, value] : m_before) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_before;
};

/// The faces that the news page gives a page in this language.
std::vector<engine::web::Face> gameFaces(const std::string& language) {
    // The language is that of the current device, so the harness has to live while the faces are
    // asked for.
    const Harness device({.language = language});
    return velmora::WebviewManager::pageFonts();
}

/// Frames this large are far past any that the tests ask for, and as far as the program goes.
constexpr int LargestFrame = 8192;

} // namespace

BrowserProgram::BrowserProgram(const Setup& setup) {
    const engine::web::BrowserOptions options{
        .assetFolder = setup.assets.empty() ? VELMORA_BUILD_DIR "/assets" : setup.assets,
        .language = setup.language,
        .size = {static_cast<float>(setup.width), static_cast<float>(setup.height)},
        .scale = setup.scale,
        .timeLimit = std::chrono::milliseconds(setup.timeLimitMs),
        .memoryLimitMegabytes = setup.memoryLimitMb,
        .fonts = gameFaces(setup.language)};
    // The child takes over the environment when it starts; the test program has its own back when
    // this constructor ends.
    const ChangedEnvironment environment(setup.environment);
    std::string why;
    m_process = engine::web::BrowserProcess::start(options, why);
    EXPECT_TRUE(m_process) << why;
    if (m_process)
        m_id = m_process->id();
}

BrowserProgram::~BrowserProgram() {
    // A sanitizer's report ends the program with a status of its own.
    if (m_process) {
        // A test that has called close itself left no process here, so its status is not judged a
        // second time.
        EXPECT_EQ(close(), 0) << "velmora-web did not end well";
    }
}

bool BrowserProgram::send(std::string_view word, std::string_view arguments) {
    return m_process && m_process->link().send(word, arguments);
}

void BrowserProgram::take(const engine::web::Message& message) {
    // A message without arguments is kept as its bare word, with no trailing space.
    m_heard.push_back(message.word + (message.text.empty() ? "" : " " + message.text));
    if (message.word == "surface") {
        std::string why;
        m_surface = engine::web::ReceivedSurface::map(message, LargestFrame, LargestFrame, why);
        EXPECT_TRUE(m_surface) << why;
    } else if (message.word == "frame" && m_surface) {
        const int slot = message.integer(0).value_or(0);
        // Copied before the slot goes back, because the program may draw into it again as soon as
        // it hears "done".
        m_frame = m_surface->copy(slot);
        ++m_frames;
        if (givesBack && !send("done", std::to_string(slot)))
            m_owed.push_back(slot);
        else if (!givesBack)
            held.push_back(slot);
    }
}

std::optional<engine::web::Message> BrowserProgram::next(double seconds) {
    // The link is read before the clock is looked at, so a message that already waits is returned
    // even when no time is left.
    const Clock::time_point start = Clock::now();
    while (!m_closed && m_process) {
        // A slot goes back as soon as the link has room: while both are out, WebKit draws nothing.
        std::erase_if(m_owed, [this](int slot) { return send("done", std::to_string(slot)); });
        bool closed = false;
        if (std::optional<engine::web::Message> message = m_process->link().receive(closed)) {
            take(*message);
            return message;
        }
        if (closed) {
            // Remembered, so that later calls return null at once.
            m_closed = true;
            break;
        }
        const double left = seconds - secondsSince(start);
        if (left <= 0)
            break;
        pollfd wait{m_process->link().descriptor(), POLLIN, 0};
        // Waits a tenth of a second at most, so that owed slots are tried again while nothing
        // arrives. The added millisecond keeps a remainder such as 0.0004 s from becoming a wait
        // of zero, which would spin.
        poll(&wait, 1, static_cast<int>(std::min(left, 0.1) * 1000) + 1);
    }
    return std::nullopt;
}

// Messages with other words are used up on the way; afterwards they are found in heard alone.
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
        // Frames of the page shown before may still arrive ahead of the address, and are passed
        // over here so that they don't count as the new page's.
        const std::optional<engine::web::Message> message = next(seconds - secondsSince(start));
        if (!message || message->word == "failed" || message->word == "crashed")
            return false;
        if (message->word == "address")
            break;
    }
    return await("frame", seconds - secondsSince(start)).has_value();
}

int BrowserProgram::close(double seconds) {
    if (!m_process)
        return -1;
    const int status = m_process->finish(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
    // From here on send gives false, next gives null and another close gives -1, while the history
    // and the last frame can still be read.
    m_process.reset();
    return status;
}

} // namespace testing_support
