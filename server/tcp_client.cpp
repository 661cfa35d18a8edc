// POSIX implementation of the game server's TCP client. Socket options are set before
// connecting so that the small receive buffer shapes the window the peer sees, and so that
// the send timeout also bounds a connect that nobody answers.
#include "server/tcp_client.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>  // for TCP_NODELAY
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

// Splits milliseconds into whole seconds and the rest in microseconds: 20500 becomes 20 s and
// 500000 us. A result of zero means no timeout at all to SO_RCVTIMEO and SO_SNDTIMEO, so 0 waits
// forever.
timeval ToTimeval(int milliseconds) {
    timeval tv{};
    tv.tv_sec = milliseconds / 1000;
    tv.tv_usec = (milliseconds % 1000) * 1000;
    return tv;
}

void SetOption(int fd, int level, int name, const void* value, socklen_t size) {
    if (setsockopt(fd, level, name, value, size) != 0) {
        throw ConnectionError("setsockopt failed: " + ErrnoText(errno));
    }
}

// `tcp`: the socket is a TCP one (an adopted socket pair has no Nagle delay to turn off).
void ApplyOptions(int fd, const TcpClient::Options& options, bool tcp) {
    SetOption(fd, SOL_SOCKET, SO_RCVBUF, &options.receiveBufferSize, sizeof(int));
    timeval receive = ToTimeval(options.receiveTimeoutMs);
    SetOption(fd, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof(receive));
    timeval send = ToTimeval(options.sendTimeoutMs);
    SetOption(fd, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof(send));
    if (!tcp) return;
    int on = 1;
    SetOption(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
}

}  // namespace

TcpClient::~TcpClient() { Close(); }

void TcpClient::Connect(const std::string& host, int port, const Options& options) {
    // Besides dropping an earlier connection, this leaves fd_ at -1, which the check after the
    // loop reads as "no address answered".
    Close();
    if (host.empty()) throw ConnectionError("No server address");

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    int status = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (status != 0) {
        throw ConnectionError("Cannot resolve " + host + ": " + gai_strerror(status));
    }

    // Holds the reason of the latest failed candidate; only the last one reaches the exception
    // text.
    std::string lastError = "no address";
    for (addrinfo* candidate = found; candidate != nullptr; candidate = candidate->ai_next) {
        int fd = socket(candidate->ai_family, candidate->ai_socktype | SOCK_CLOEXEC,
                        candidate->ai_protocol);
        if (fd < 0) {
            lastError = ErrnoText(errno);
            continue;
        }
        // A refused option counts against this address only. Letting the exception escape here
        // would leak both the descriptor and the address list.
        try {
            ApplyOptions(fd, options, true);
        } catch (const ConnectionError& e) {
            lastError = e.what();
            ::close(fd);
            continue;
        }
        if (::connect(fd, candidate->ai_addr, candidate->ai_addrlen) == 0) {
            fd_ = fd;
            break;
        }
        // Saved before close(), which may overwrite errno. A blocking connect that runs into the
        // send timeout reports EINPROGRESS, so that code means a timeout here.
        int error = errno;
        lastError =
            (error == EINPROGRESS || error == EAGAIN) ? "Connect timed out" : ErrnoText(error);
        ::close(fd);
    }
    // Freed ahead of the throw below, so that success and failure both release the list.
    freeaddrinfo(found);
    if (fd_ < 0) {
        throw ConnectionError("Cannot connect to " + host + ":" + service + ": " + lastError);
    }
}

void TcpClient::Adopt(int fd, const Options& options) {
    Close();
    if (fd < 0) throw ConnectionError("No socket to adopt");
    // The client owns the descriptor from here on: it is closed even when an option is refused, so
    // the caller must not close it again after an exception.
    try {
        ApplyOptions(fd, options, false);
    } catch (const ConnectionError&) {
        ::close(fd);
        throw;
    }
    fd_ = fd;
}

bool TcpClient::Close(std::string* error) {
    if (fd_ < 0) return true;
    int result = ::close(fd_);
    // Forgotten whatever close() returned. The system may hand the same number to another file,
    // and a second Close would then shut that one. EINTR counts as closed for the same reason.
    fd_ = -1;
    if (result != 0 && errno != EINTR) {
        if (error) *error = "close failed: " + ErrnoText(errno);
        return false;
    }
    return true;
}

void NetworkStream::Write(std::span<const std::uint8_t> bytes) {
    if (!CanWrite()) throw ConnectionError("writeOnClosedStream");
    std::size_t sent = 0;
    // send() may take only part of the data. Of 1000 bytes with 600 taken, the next round starts
    // at offset 600 with 400 left. When a later round throws, the peer may already hold the first
    // part, so the message cannot simply be sent again on this connection.
    while (sent < bytes.size()) {
        ssize_t n =
            ::send(client_.Descriptor(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            throw ConnectionError("writeTimedOut");
        }
        // A return of 0 sets no errno, so it is reported as a broken pipe.
        throw ConnectionError("write failed: " + ErrnoText(n < 0 ? errno : EPIPE));
    }
}

std::size_t NetworkStream::Read(std::span<std::uint8_t> bytes) {
    if (!open_ || !client_.IsConnected()) throw ConnectionError("readOnClosedStream");
    // This 0 looks the same as the end of the stream, so a caller that waits for data must pass a
    // span with room in it.
    if (bytes.empty()) return 0;
    // Repeats only after an interrupting signal. One successful recv() ends the call even if it
    // filled just part of the span.
    for (;;) {
        ssize_t n = ::recv(client_.Descriptor(), bytes.data(), bytes.size(), 0);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) throw ConnectionError("readTimedOut");
        throw ConnectionError("read failed: " + ErrnoText(errno));
    }
}

bool NetworkStream::Close(std::string* error) {
    if (!open_) return true;
    // Cleared before the shutdown, so a failed one is not tried again and later reads and writes
    // throw.
    open_ = false;
    if (!client_.IsConnected()) return true;
    // A peer that already dropped the connection leaves nothing to shut down.
    if (::shutdown(client_.Descriptor(), SHUT_RDWR) != 0 && errno != ENOTCONN) {
        if (error) *error = "shutdown failed: " + ErrnoText(errno);
        return false;
    }
    return true;
}
