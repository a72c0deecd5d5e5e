#pragma once

#include "engine/web/WebView.h"
#include "tests/support/Harness.h"

#include <mutex>
#include <thread>

namespace testing_support {

/// An HTTP server on a free port of 127.0.0.1. A path that it was not given is a 404.
class WebServer {
public:
    WebServer();
    ~WebServer();

    std::string url(const std::string& path = {}) const;

    void serve(const std::string& path, const std::string& body, const std::string& type = "text/html");
    void redirect(const std::string& path, const std::string& target);
    /// Answers with exactly these bytes. With none it says nothing, until the client hangs up.
    void serveRaw(const std::string& path, std::string response);
    /// Answers with this many megabytes of markup in chunks, as a page without end would, or until the client hangs up.
    void stream(const std::string& path, int megabytes);

    /// The paths asked for so far, in order.
    std::vector<std::string> requests() const;

private:
    void answer(int connection);

    int m_listener;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_responses;
    std::map<std::string, int> m_streams;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

/// Steps, in real time, until the view shows its page's first frame or has given up.
void finishLoading(Harness& harness, const engine::WebView& view);

/// Steps in real time until the condition holds; false when the time ran out first.
bool waitFor(Harness& harness, const std::function<bool()>& condition,
             std::chrono::milliseconds limit = std::chrono::seconds(20));
/// Steps in real time until the screen has stayed the same for a while: a page's pictures come after its first frame.
void letSettle(Harness& harness);

/// How many times the view's page shows this text, asked as the game asks: stepping in real time for the answer.
int timesShown(Harness& harness, engine::WebView& view, const std::string& text);

} // namespace testing_support
