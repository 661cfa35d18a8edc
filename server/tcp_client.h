// A blocking TCP client over POSIX sockets, and the byte stream taken from it once connected.
// Every failure throws ConnectionError with a short text that callers log as it is. Writes
// never raise SIGPIPE: a peer that has gone away is an error like any other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

class ConnectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TcpClient {
public:
    struct Options {
        int receiveBufferSize = 2048;
        int receiveTimeoutMs = 3600000;
        // Also bounds how long connecting may take.
        int sendTimeoutMs = 20000;
    };

    TcpClient() = default;
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Resolves the host and tries each of its addresses in turn; throws when none answers.
    void Connect(const std::string& host, int port, const Options& options);
    // Takes over a socket that is already connected (a socket pair in tests), applying the
    // options; throws for a negative descriptor.
    void Adopt(int fd, const Options& options);
    bool IsConnected() const { return fd_ >= 0; }
    // Closes the socket; false (with the reason in `error`) when the system refused.
    bool Close(std::string* error = nullptr);

    int Descriptor() const { return fd_; }

private:
    int fd_ = -1;
};

// Reads and writes of a connected client. Closing the stream ends both directions; the
// client still owns the socket and closes it afterwards.
class NetworkStream {
public:
    explicit NetworkStream(TcpClient& client) : client_(client) {}

    bool CanWrite() const { return open_ && client_.IsConnected(); }
    // Blocks until every byte is handed to the system or the send timeout passes.
    void Write(std::span<const std::uint8_t> bytes);
    // Up to bytes.size() bytes; 0 at the end of the stream. Throws on a timeout or error.
    std::size_t Read(std::span<std::uint8_t> bytes);
    // Frames go out as they are written (no coalescing delay), so there is nothing to flush.
    void Flush() {}
    bool Close(std::string* error = nullptr);

private:
    TcpClient& client_;
    bool open_ = true;
};
