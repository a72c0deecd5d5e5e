/*
 * Carries messages between two processes over a local socket, each as one datagram with at most
 * one descriptor kept. Sending and receiving never block; after send reports a full link,
 * waitForRoom can wait until another try makes sense. receive takes charge of descriptors before
 * it judges the text, then splits the text at its spaces. Message reads numbers strictly and hands
 * back text with spaces uncut.
 */
#include "engine/web/BrowserLink.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

namespace engine::web {
namespace {

/// Longer than any address that a page could give and still be followed.
constexpr std::size_t MaxMessage = 64 * 1024;

// The whole argument must be the number: "12px" fails although from_chars reads 12 from it, and so
// do "+5" and " 5".
template <class Number>
std::optional<Number> parse(const std::vector<std::string>& arguments, std::size_t index) {
    if (index >= arguments.size())
        return std::nullopt;
    const std::string& text = arguments[index];
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

/// Whether the other end has gone, as the socket tells it.
bool hungUp(int descriptor) {
    // No events are asked for, since poll reports a hang-up or an error regardless; the timeout of
    // 0 keeps it from waiting.
    pollfd state{descriptor, 0, 0};
    return poll(&state, 1, 0) == 1 && (state.revents & (POLLHUP | POLLERR)) != 0;
}

} // namespace

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other)
        reset(other.release());
    return *this;
}

int Descriptor::release() {
    return std::exchange(m_descriptor, -1);
}

// The old descriptor is closed first, so the new number must not be the one already held.
void Descriptor::reset(int descriptor) {
    if (m_descriptor >= 0)
        close(m_descriptor);
    m_descriptor = descriptor;
}

std::optional<double> Message::number(std::size_t index) const {
    // "nan" and "inf" read as numbers too, and no range check holds them.
    const std::optional<double> value = parse<double>(arguments, index);
    return value && std::isfinite(*value) ? value : std::nullopt;
}

std::optional<int> Message::integer(std::size_t index) const {
    return parse<int>(arguments, index);
}

std::string Message::rest(std::size_t index) const {
    std::size_t start = 0;
    // Each pass skips one word and its space: in "a b c", index 1 starts at 2 and gives "b c". Too
    // few words give an empty string.
    for (std::size_t i = 0; i < index; ++i) {
        start = text.find(' ', start);
        if (start == std::string::npos)
            return {};
        ++start;
    }
    return text.substr(start);
}

std::pair<BrowserLink, BrowserLink> BrowserLink::pair() {
    std::array<int, 2> ends{-1, -1};
    // SOCK_SEQPACKET keeps messages apart and in order, so one read never joins two sends. On
    // failure both ends hold -1: send returns false and receive reports the link closed.
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends.data()) != 0)
        return {BrowserLink(), BrowserLink()};
    return {BrowserLink(ends[0]), BrowserLink(ends[1])};
}

BrowserLink::BrowserLink(BrowserLink&& other) noexcept : m_descriptor(other.release()) {}

BrowserLink& BrowserLink::operator=(BrowserLink&& other) noexcept {
    // Without this check, moving a link onto itself would close the descriptor and then keep its
    // number.
    if (this != &other) {
        if (m_descriptor >= 0)
            close(m_descriptor);
        m_descriptor = other.release();
    }
    return *this;
}

BrowserLink::~BrowserLink() {
    if (m_descriptor >= 0)
        close(m_descriptor);
}

int BrowserLink::release() {
    return std::exchange(m_descriptor, -1);
}

bool BrowserLink::send(std::string_view word, std::string_view arguments, int descriptor, bool* full) const {
    if (full)
        *full = false;
    if (m_descriptor < 0)
        return false;
    std::string text(word);
    if (!arguments.empty())
        text.append(" ").append(arguments);
    // The receiver's buffer has this size, so anything longer would arrive cut short.
    if (text.size() > MaxMessage)
        return false;

    iovec part{text.data(), text.size()};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    // The buffer is read and written through cmsghdr pointers, hence the alignment.
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> control{};
    if (descriptor >= 0) {
        message.msg_control = control.data();
        message.msg_controllen = control.size();
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &descriptor, sizeof(int));
    }
    ssize_t sent = -1;
    // MSG_NOSIGNAL turns a vanished peer into an error return; otherwise SIGPIPE would by default
    // end the process.
    do
        sent = sendmsg(m_descriptor, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    if (full)
        *full = sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    return sent == static_cast<ssize_t>(text.size());
}

bool BrowserLink::waitForRoom(std::chrono::milliseconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd room{m_descriptor, POLLOUT, 0};
        // A negative timeout would make poll wait without end, so time overrun counts as 0. After
        // an interruption the rest is worked out anew, which keeps the total within the limit.
        const int ready = poll(&room, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        return ready == 1 && (room.revents & POLLOUT) != 0 && (room.revents & (POLLHUP | POLLERR)) == 0;
    }
}

// When a message is returned, `closed` keeps its former value, so the caller must set it to false
// beforehand.
std::optional<Message> BrowserLink::receive(bool& closed) const {
    if (m_descriptor < 0) {
        closed = true;
        return std::nullopt;
    }
    std::string text(MaxMessage, '\0');
    iovec part{text.data(), text.size()};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> control{};
    header.msg_control = control.data();
    header.msg_controllen = control.size();

    ssize_t length = -1;
    // MSG_CMSG_CLOEXEC marks a descriptor as it arrives, leaving no moment in which a program
    // started by another thread could inherit it.
    do
        length = recvmsg(m_descriptor, &header, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    while (length < 0 && errno == EINTR);
    if (length < 0) {
        closed = errno != EAGAIN && errno != EWOULDBLOCK;
        return std::nullopt;
    }

    // Whatever came with it is ours now, and closes with the message, on every way out of here. The kernel closes
    // those that did not fit.
    Message message;
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
            continue;
        // More than one can arrive despite the buffer's size: on 64-bit Linux CMSG_SPACE(4) is 24
        // bytes, 16 of them header, and the other 8 hold two. The first is kept and the rest are
        // closed, or they would leak.
        const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int received = -1;
            std::memcpy(&received, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
            if (message.descriptor.get() < 0)
                message.descriptor.reset(received);
            else
                close(received);
        }
    }
    // An empty message reads as 0 bytes, and so does the end of the link: only the socket tells them apart. After the
    // other end has gone, a last empty message followed by nothing is taken for the end.
    if (length == 0 && header.msg_controllen == 0 && hungUp(m_descriptor)) {
        char next = 0;
        // The peek leaves a waiting message in the queue for the next call. If there is one, the
        // empty read was a message and not the end.
        if (recv(m_descriptor, &next, 1, MSG_DONTWAIT | MSG_PEEK) <= 0) {
            closed = true;
            return std::nullopt;
        }
    }
    // A message cut short has lost its end, and an address cut short leads elsewhere.
    if (length == 0 || (header.msg_flags & MSG_TRUNC) != 0)
        return Message{};

    text.resize(static_cast<std::size_t>(length));
    const std::size_t space = text.find(' ');
    message.word = text.substr(0, space);
    if (space == std::string::npos)
        return message;
    message.text = text.substr(space + 1);
    // "5 12" gives "5" from 0 to 1, then "12" from 2 to 4, and start 5 ends the loop. Two spaces
    // in a row give an empty argument, which keeps the indices in line with rest.
    for (std::size_t start = 0; start <= message.text.size();) {
        const std::size_t end = std::min(message.text.find(' ', start), message.text.size());
        message.arguments.push_back(message.text.substr(start, end - start));
        start = end + 1;
    }
    return message;
}

} // namespace engine::web
