/*
 * Serves prepared responses on the loopback address from one background thread, and helps a test
 * to wait for a web view. `serve` and `redirect` build a whole response for `serveRaw`, and
 * `answer` looks it up by the path requested. `m_mutex` guards the responses, the streams and the
 * list of requests, which the test and the thread share. The waiting functions step the harness
 * between their checks.
 */
#include "tests/support/WebServer.h"

#include <fmt/core.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <optional>
#include <sstream>

namespace testing_support {
namespace {

/// A megabyte of paragraphs at a time, each chunk a sixteenth of it.
void streamMarkup(int connection, int megabytes) {
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n";
    if (send(connection, head.data(), head.size(), MSG_NOSIGNAL) < 0)
        return;
    constexpr std::size_t ChunkBytes = 64 * 1024;
    std::string body;
    while (body.size() < ChunkBytes)
        body += "<p>More of a page that never ends, and then some more of it.</p>\n";
    // Cuts the overshoot of the last paragraph, so that each chunk has exactly the size announced.
    body.resize(ChunkBytes);
    // Chunked encoding gives the size in hexadecimal: 65536 bytes are announced as 10000.
    const std::string chunk = fmt::format("{:x}\r\n{}\r\n", body.size(), body);
    // Sixteen chunks of 64 KiB make a megabyte, so 2 megabytes take 32 sends. A send fails once
    // the browser hangs up, which ends the stream early.
    for (int sent = 0; sent < megabytes * 16; ++sent) {
        if (send(connection, chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0)
            return;
    }
    // A chunk of size zero ends the body.
    send(connection, "0\r\n\r\n", 5, MSG_NOSIGNAL);
}

} // namespace

WebServer::WebServer() : m_listener(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    socklen_t size = sizeof address;
    // The port is left at zero, so the system picks a free one, and getsockname tells which.
    if (bind(m_listener, generic, size) != 0 || listen(m_listener, SOMAXCONN) != 0 ||
        getsockname(m_listener, generic, &size) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    m_port = ntohs(address.sin_port);

    m_thread = std::thread([this] {
        // One connection is answered and closed before the next is accepted, so a slow answer
        // holds up the rest.
        for (int connection; (connection = accept(m_listener, nullptr, nullptr)) >= 0; close(connection))
            answer(connection);
    });
}

WebServer::~WebServer() {
    // Makes the blocked accept fail, which ends the thread's loop. The descriptor is closed only
    // after the join, while nobody uses it any more.
    shutdown(m_listener, SHUT_RDWR);
    m_thread.join();
    close(m_listener);
}

std::string WebServer::url(const std::string& path) const {
    return fmt::format("http://127.0.0.1:{}{}", m_port, path);
}

void WebServer::serve(const std::string& path, const std::string& body, const std::string& type) {
    // No length is given: in HTTP/1.0 the body ends where the connection closes, which the accept
    // loop does after the answer.
    serveRaw(path, fmt::format("HTTP/1.0 200 OK\r\nContent-Type: {}\r\n\r\n{}", type, body));
}

void WebServer::redirect(const std::string& path, const std::string& target) {
    serveRaw(path, fmt::format("HTTP/1.0 302 Found\r\nLocation: {}\r\n\r\n", target));
}

void WebServer::serveRaw(const std::string& path, std::string response) {
    const std::lock_guard lock(m_mutex);
    m_responses[path] = std::move(response);
}

void WebServer::stream(const std::string& path, int megabytes) {
    const std::lock_guard lock(m_mutex);
    m_streams[path] = megabytes;
}

std::vector<std::string> WebServer::requests() const {
    const std::lock_guard lock(m_mutex);
    // A copy, since the thread may add to the list as soon as the lock is gone.
    return m_requests;
}

void WebServer::answer(int connection) {
    // A browser opens connections ahead of the requests it may make. One that says nothing for a while is closed, so
    // that it does not hold up the others: the browser opens another when it needs one.
    pollfd wait{connection, POLLIN, 0};
    if (poll(&wait, 1, 500) <= 0)
        return;
    std::string request(4096, '\0');
    if (read(connection, request.data(), request.size()) <= 0)
        return;
    std::string method;
    std::string path;
    // "GET /a HTTP/1.1" gives the path "/a"; the rest of the request is ignored.
    std::istringstream(request) >> method >> path;

    std::string response = "HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\nNot found";
    int streamed = 0;
    {
        // Held only for the lookup, so that a long stream does not block the test's own calls.
        const std::lock_guard lock(m_mutex);
        m_requests.push_back(path);
        if (m_responses.contains(path))
            response = m_responses[path];
        if (m_streams.contains(path))
            streamed = m_streams[path];
    }
    // A stream goes before a response set for the same path.
    if (streamed > 0)
        return streamMarkup(connection, streamed);
    // An empty response leaves the browser waiting: this returns when it hangs up, or after
    // another 4096 bytes.
    if (response.empty())
        recv(connection, request.data(), request.size(), MSG_WAITALL);
    else
        send(connection, response.data(), response.size(), MSG_NOSIGNAL);
}

void finishLoading(Harness& harness, const engine::WebView& view) {
    while (view.loading()) {
        harness.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool waitFor(Harness& harness, const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // Asked before the clock, so a condition that already holds costs no step.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        harness.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void letSettle(Harness& harness) {
    using namespace std::chrono_literals;
    engine::Bitmap last = harness.frame();
    auto sameSince = std::chrono::steady_clock::now();
    waitFor(
        harness,
        [&] {
            std::this_thread::sleep_for(50ms);
            engine::Bitmap shown = harness.frame();
            // Any change starts the quiet time anew: if the last one is seen at 1.2 s, the page
            // counts as settled soon after 1.9 s. One that never rests is given up after 20 s,
            // without an error.
            if (shown.pixels != last.pixels) {
                last = std::move(shown);
                sameSince = std::chrono::steady_clock::now();
            }
            return std::chrono::steady_clock::now() - sameSince > 700ms;
        },
        20s);
}

int timesShown(Harness& harness, engine::WebView& view, const std::string& text) {
    // Empty until the answer comes, which tells no answer yet from 0 matches. The callback writes
    // to this local, so the function must stay until it has run.
    std::optional<int> count;
    view.find(text, [&](int found) { count = found; });
    while (!count) {
        harness.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return *count;
}

} // namespace testing_support
