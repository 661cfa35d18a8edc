/*
 * Holds one TCP connection in fd_ and moves length-prefixed frames over it. Writes join whole
 * frames into one buffer, which SendRaw pushes out. Reads either take a frame in two steps, length
 * field and then payload, or drain the socket until it ends. Conversation does a full exchange on
 * a connection of its own.
 */
#include "tests/game_server/frame_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "server/framing.h"

FrameClient::FrameClient(int port, std::chrono::milliseconds timeout, const std::string& host) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) throw std::runtime_error("no socket");
    timeval tv{};
    tv.tv_sec = static_cast<long>(timeout.count() / 1000);
    // The seconds are split off first because tv_usec must stay below a million: 1500 ms becomes 1
    // s and 500000 us.
    tv.tv_usec = static_cast<long>(timeout.count() % 1000) * 1000;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, host.c_str(), &address.sin_addr);
    // A constructor that throws never gets its destructor run, so the socket has to be closed
    // here.
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        fd_ = -1;
        throw std::runtime_error("cannot connect to " + host + ":" + std::to_string(port));
    }
}

FrameClient::~FrameClient() { Close(); }

void FrameClient::Close() {
    if (fd_ >= 0) ::close(fd_);
    // With -1 here, the destructor after an explicit Close does not close a descriptor number that
    // has since been reused.
    fd_ = -1;
}

bool FrameClient::SendRaw(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE
        // would end the test process.
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool FrameClient::SendLines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += Framing::Frame(line);
    return SendRaw(bytes);
}

// For n = 0 this returns an empty string without touching the socket, so an empty frame differs
// from a failed read.
std::optional<std::string> FrameClient::ReadExactly(std::size_t n) {
    std::string bytes(n, '\0');
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::recv(fd_, bytes.data() + got, n - got, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return std::nullopt;
        got += static_cast<std::size_t>(r);
    }
    return bytes;
}

std::optional<std::string> FrameClient::ReadLine() {
    const std::optional<std::string> field = ReadExactly(Framing::LENGTH_FIELD_WIDTH);
    if (!field) return std::nullopt;
    const std::optional<std::size_t> length = Framing::ParseLengthField(*field);
    if (!length) return std::nullopt;
    return ReadExactly(*length);
}

std::string FrameClient::ReadRest() {
    std::string bytes;
    char buffer[4096];
    while (true) {
        const ssize_t r = ::recv(fd_, buffer, sizeof buffer, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(r));
    }
}

bool FrameClient::ServerClosed() {
    char buffer[4096];
    while (true) {
        const ssize_t r = ::recv(fd_, buffer, sizeof buffer, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r == 0) return true;
        // A timeout sets EAGAIN instead, so a server that merely stays quiet gives false.
        if (r < 0) return errno == ECONNRESET;
    }
}

std::optional<std::string> FrameClient::Conversation(int port,
                                                     const std::vector<std::string>& lines) {
    FrameClient client(port);
    // The greeting must be taken off the stream first, or it would be returned as the answer.
    if (!client.ReadLine()) return std::nullopt;
    if (!client.SendLines(lines)) return std::nullopt;
    return client.ReadLine();
}
