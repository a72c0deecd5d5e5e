#pragma once

#include "engine/gfx/Bitmap.h"
#include "engine/web/BrowserProcess.h"
#include "engine/web/ReceivedSurface.h"

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

/// velmora-web started as the game starts it, with the faces that the game gives it. It reads what the program says,
/// keeps the newest frame and gives each slot back at once unless told to hold them.
class BrowserProgram {
public:
    struct Setup {
        std::string language = "en";
        int width = 960;
        int height = 492;
        float scale = 1;
        int timeLimitMs = 10000;
        /// None unless given.
        int memoryLimitMb = 0;
        /// The asset tree of the build unless given.
        std::string assets{};
        /// NAME=VALUE, for the program alone.
        std::vector<std::string> environment{};
    };

    explicit BrowserProgram(const Setup& setup);
    BrowserProgram(const BrowserProgram&) = delete;
    BrowserProgram& operator=(const BrowserProgram&) = delete;
    /// Closes the link and waits for the program to end.
    ~BrowserProgram();

    pid_t id() const { return m_id; }
    /// False when the message did not go.
    bool send(std::string_view word, std::string_view arguments = {});

    /// The next message, whatever it is; null when none comes in time.
    std::optional<engine::web::Message> next(double seconds);
    /// Reads until a message with this word comes, and gives it; null when the time runs out first.
    std::optional<engine::web::Message> await(std::string_view word, double seconds = 60);
    /// Reads whatever comes for this long.
    void readFor(double seconds);
    /// The words of everything read so far, with their arguments.
    const std::vector<std::string>& heard() const { return m_heard; }

    /// Loads the page and waits for its first frame after the address; false if it failed or crashed.
    bool show(const std::string& url, double seconds = 60);
    /// How many frames have come.
    int frames() const { return m_frames; }
    /// The newest frame, with straight alpha.
    const engine::Bitmap& frame() const { return m_frame; }
    /// Slots not given back yet when this is false.
    bool givesBack = true;
    std::vector<int> held;

    /// Closes the link, and gives the exit status once the program has gone (-1 if it had to be killed).
    int close(double seconds = 10);

private:
    void take(const engine::web::Message& message);

    /// Slots that could not be given back while the link was full.
    std::vector<int> m_owed;
    std::unique_ptr<engine::web::BrowserProcess> m_process;
    pid_t m_id = -1;
    bool m_closed = false;
    std::vector<std::string> m_heard;
    std::unique_ptr<engine::web::ReceivedSurface> m_surface;
    int m_frames = 0;
    engine::Bitmap m_frame;
};

} // namespace testing_support
