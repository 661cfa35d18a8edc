// An in-process game server on loopback for tests: it greets, speaks the length-prefixed
// frames, records every line and byte it receives, and answers with scripted lines or
// misbehaves on request (closes mid-payload, sends a hostile length, stays silent). A tiny
// HTTP responder serves the address document. Both stop cleanly in their destructors.
//
//   TestGameServer server;                      // ephemeral port, see Port()
//   server.QueueAnswer("NotifyAndContinue=Hi$");
//   ... a report runs ...
//   ASSERT_TRUE(server.WaitForConversations(1, std::chrono::seconds(5)));
//   EXPECT_EQ(server.Conversations()[0][2], "LevelStart");
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class LoopbackListener;

struct TestGameServerDef {
    // 0 picks a free port.
    int port = 0;
    std::string greeting = "Welcome to the test game server";
    // A conversation whose client says nothing for this long is dropped.
    int idleTimeoutMs = 10000;
    // Frames the server accepts from a client.
    std::size_t maxFrameLength = 16 * 1024 * 1024;
};

class TestGameServer {
public:
    enum class Fault {
        NONE,
        // Sends nothing and ends its side of the connection.
        CLOSE_AT_ONCE,
        // A length field, half of its payload, then the end of the connection.
        CLOSE_MID_PAYLOAD,
        // The length field 000000999999999 and nothing after it.
        HOSTILE_LENGTH,
        // A length field that is not all digits.
        BAD_LENGTH_FIELD,
        // Sends nothing and stops reading, while keeping the connection open.
        SILENT,
        // Sends the frame one byte at a time, Script::dripMs apart, then holds the connection.
        DRIP,
    };

    // What one conversation does. A fault replaces the greeting or the answer.
    struct Script {
        Fault greeting = Fault::NONE;
        Fault answer = Fault::NONE;
        // Lines sent, each as one frame, once the request is complete.
        std::vector<std::string> answers;
        // When not empty, sent as they are instead of the answer frames.
        std::string rawAnswer;
        // Lines that make the request complete; 0 follows RequestLineCount of the first line.
        int answerAfter = 0;
        // Ends the server's side once the answer is sent.
        bool closeAfterAnswer = false;
        // The pause between two bytes of a DRIP.
        int dripMs = 100;
    };

    // Computes the answer lines of a complete request when no script is queued.
    using Responder = std::function<std::vector<std::string>(const std::vector<std::string>&)>;

    explicit TestGameServer(TestGameServerDef def = {});
    ~TestGameServer();
    TestGameServer(const TestGameServer&) = delete;
    TestGameServer& operator=(const TestGameServer&) = delete;

    int Port() const { return port_; }
    // Closes the port (connections are refused from then on) and ends every conversation.
    void Stop();

    // Scripts are taken one per conversation, in order of arrival.
    void QueueScript(Script script);
    void QueueAnswer(std::string line);
    // Used when the queue is empty; the default answers one empty line.
    void SetResponder(Responder responder);

    // Lines a request needs before it is answered: 4 for a report ("GamePlaySendMessage..."),
    // 2 for "GamePlayDumpLevels..." and "ServerIsAlive", 0 (never answered) otherwise.
    static int RequestLineCount(const std::string& firstLine);

    // Records. Conversations are numbered in the order they were accepted.
    std::vector<std::string> Lines() const;
    std::vector<std::vector<std::string>> Conversations() const;
    std::vector<std::vector<std::uint8_t>> RawReceived() const;
    // Frames a client sent that the server could not read (bad or oversized length field).
    std::vector<std::string> ProtocolErrors() const;
    int AcceptedCount() const;
    int FinishedCount() const;
    bool WaitForLines(std::size_t count, std::chrono::milliseconds timeout) const;
    // Waits until `count` conversations have ended.
    bool WaitForConversations(int count, std::chrono::milliseconds timeout) const;

private:
    void Serve(int fd);
    Script NextScript(bool* fromQueue);

    TestGameServerDef def_;
    int port_ = 0;
    std::unique_ptr<LoopbackListener> listener_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<Script> scripts_;
    Responder responder_;
    std::vector<std::string> lines_;
    std::vector<std::vector<std::string>> conversations_;
    std::vector<std::vector<std::uint8_t>> raw_;
    std::vector<std::string> protocolErrors_;
    int finished_ = 0;
};

// Answers every HTTP request with one text body, as the address document's host would.
class TestAddressServer {
public:
    explicit TestAddressServer(std::string body, int status = 200);
    ~TestAddressServer();
    TestAddressServer(const TestAddressServer&) = delete;
    TestAddressServer& operator=(const TestAddressServer&) = delete;

    int Port() const { return port_; }
    // "http://127.0.0.1:<port>/address"
    std::string Url() const;
    void SetBody(std::string body);
    void SetStatus(int status);
    void Stop();

    int RequestCount() const;
    // The request lines, such as "GET /address HTTP/1.1".
    std::vector<std::string> RequestLines() const;

private:
    void Serve(int fd);

    int port_ = 0;
    std::unique_ptr<LoopbackListener> listener_;
    mutable std::mutex mutex_;
    std::string body_;
    int status_ = 200;
    std::vector<std::string> requests_;
};
