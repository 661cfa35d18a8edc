// One connection: the greeting, the request's frames, the answer, and the client's close.
// Requests: a report ("GamePlaySendMessageG2/G3/G4", header, message code, data) answered with
// the player's pending commands or "OK" once it is stored; the information request
// ("GamePlayDumpLevelsG2/G3/G4", "Counters") answered with a summary; the liveness request
// ("ServerIsAlive", "data") answered with "Alive". Anything else, a frame above the length cap,
// a length field that is not 15 digits, or a request slower than the read timeout closes the
// connection without an answer.
#pragma once

#include <array>
#include <asio.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TcpFront;

class Conversation : public std::enable_shared_from_this<Conversation> {
public:
    static inline const std::string ALIVE_ANSWER = "Alive";

    Conversation(asio::ip::tcp::socket socket, TcpFront& front);
    void Start();
    void Close();

    // Lines of the request its first line names; 0 for an unknown request.
    static int RequestLineCount(const std::string& firstLine);

private:
    void ArmDeadline();
    void ReadFrame();
    void OnLine(std::string line);
    void Respond();
    void SubmitReport();
    void SubmitQuery();
    void OnStored(std::optional<std::string> answer);
    void SendAnswer(const std::string& line);
    void AwaitClientClose();
    void Fail(const std::string& why);

    asio::ip::tcp::socket socket_;
    asio::steady_timer deadline_;
    asio::steady_timer retry_;
    TcpFront& front_;
    std::string greeting_;
    std::array<char, 15> field_{};
    std::string payload_;
    std::string outgoing_;
    std::array<char, 256> drain_{};
    std::vector<std::string> lines_;
    int expectedLines_ = 0;
    bool closed_ = false;
};
