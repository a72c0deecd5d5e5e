#pragma once

#include "engine/web/WebView.h"
#include "tests/support/Harness.h"

#include <latch>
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

    /// The paths asked for so far, in order.
    std::vector<std::string> requests() const;

private:
    void answer(int connection);

    int m_listener;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_responses;
    std::vector<std::string> m_requests;
    std::latch m_started{1};
    std::thread m_thread;
};

/// Steps, in real time, until the view has its page or has given up.
void finishLoading(Harness& harness, const engine::WebView& view);

/// The words of the view's page, run together.
std::string pageText(const engine::WebView& view);

} // namespace testing_support
