// A blocking loopback client that speaks the game server's frames byte for byte, for tests and
// the load benchmark. Every read gives up after the timeout, so a silent server fails a test
// instead of hanging it.
//
//   FrameClient client(port);
//   client.ReadLine();                        // the greeting
//   client.SendLines({"ServerIsAlive", "data"});
//   std::optional<std::string> answer = client.ReadLine();
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class FrameClient {
public:
    // Connects to 127.0.0.1 (or `host`); throws std::runtime_error when nothing answers.
    explicit FrameClient(int port, std::chrono::milliseconds timeout = std::chrono::seconds(5),
                         const std::string& host = "127.0.0.1");
    ~FrameClient();
    FrameClient(const FrameClient&) = delete;
    FrameClient& operator=(const FrameClient&) = delete;

    // False when the server has gone.
    bool SendRaw(const std::string& bytes);
    bool SendLines(const std::vector<std::string>& lines);
    // One frame; nothing at the end of the stream, on a timeout or on a broken frame.
    std::optional<std::string> ReadLine();
    // Everything until the server closes (or the timeout).
    std::string ReadRest();
    // True when the server has closed its side (end of stream or reset) within the timeout.
    bool ServerClosed();
    void Close();

    // The greeting, the request lines, the answer.
    static std::optional<std::string> Conversation(int port, const std::vector<std::string>& lines);

private:
    std::optional<std::string> ReadExactly(std::size_t n);

    int fd_ = -1;
};
