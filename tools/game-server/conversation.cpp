// Every step is an asynchronous operation on the io thread; the object lives as long as one
// of them holds it. The deadline is armed at the start and again when the answer is ready,
// so a client has the read timeout for its request and again for reading the answer.
#include "tools/game-server/conversation.h"

#include "server/framing.h"
#include "tools/game-server/game_codes.h"
#include "tools/game-server/info_summary.h"
#include "tools/game-server/server_log.h"
#include "tools/game-server/tcp_front.h"

namespace {

const std::string REPORT_REQUEST = "GamePlaySendMessage";
const std::string INFO_REQUEST = "GamePlayDumpLevels";
const std::string ALIVE_REQUEST = "ServerIsAlive";
// How soon a report that found the writer's queue full is offered again.
constexpr auto RETRY_DELAY = std::chrono::milliseconds(5);

// The game code a request line ends with, or "" when it is not `prefix` + a game code.
std::string GameOf(const std::string& line, const std::string& prefix) {
    if (line.rfind(prefix, 0) != 0) return "";
    std::string game = line.substr(prefix.size());
    return GameCodes::IsGameCode(game) ? game : "";
}

}  // namespace

Conversation::Conversation(asio::ip::tcp::socket socket, TcpFront& front)
    : socket_(std::move(socket)),
      deadline_(socket_.get_executor()),
      retry_(socket_.get_executor()),
      front_(front),
      greeting_(Framing::Frame(front.Def().greeting)) {}

int Conversation::RequestLineCount(const std::string& firstLine) {
    if (!GameOf(firstLine, REPORT_REQUEST).empty()) return 4;
    if (!GameOf(firstLine, INFO_REQUEST).empty()) return 2;
    if (firstLine == ALIVE_REQUEST) return 2;
    return 0;
}

void Conversation::Start() {
    front_.Started(this);
    std::error_code ignored;
    socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
    ArmDeadline();
    asio::async_write(socket_, asio::buffer(greeting_),
                      [self = shared_from_this()](std::error_code error, std::size_t) {
                          if (error) return self->Close();
                          self->ReadFrame();
                      });
}

void Conversation::ArmDeadline() {
    deadline_.expires_after(std::chrono::milliseconds(front_.Def().readTimeoutMs));
    deadline_.async_wait([self = shared_from_this()](std::error_code error) {
        if (error || self->closed_) return;
        ++self->front_.GetStats().timedOut;
        self->Close();
    });
}

void Conversation::ReadFrame() {
    asio::async_read(socket_, asio::buffer(field_),
                     [self = shared_from_this()](std::error_code error, std::size_t) {
                         if (error) return self->Close();
                         const auto length = Framing::ParseLengthField(
                             std::string_view(self->field_.data(), self->field_.size()));
                         if (!length) return self->Fail("a length field that is not 15 digits");
                         if (*length > self->front_.Def().maxFrameLength) {
                             return self->Fail("a frame of " + std::to_string(*length) + " bytes");
                         }
                         self->payload_.assign(*length, '\0');
                         asio::async_read(self->socket_, asio::buffer(self->payload_),
                                          [self](std::error_code error, std::size_t) {
                                              if (error) return self->Close();
                                              self->OnLine(Framing::FromAscii(self->payload_));
                                          });
                     });
}

void Conversation::OnLine(std::string line) {
    lines_.push_back(std::move(line));
    if (lines_.size() == 1) {
        expectedLines_ = RequestLineCount(lines_[0]);
        if (expectedLines_ == 0) {
            return Fail("an unknown request \"" + ServerLog::Excerpt(lines_[0]) + "\"");
        }
    }
    if (static_cast<int>(lines_.size()) < expectedLines_) return ReadFrame();
    Respond();
}

void Conversation::Respond() {
    if (lines_[0] == ALIVE_REQUEST) return SendAnswer(ALIVE_ANSWER);
    if (!GameOf(lines_[0], INFO_REQUEST).empty()) return SubmitQuery();
    SubmitReport();
}

void Conversation::SubmitReport() {
    Report report;
    report.receivedAtMs = ReportStore::NowMs();
    report.game = GameOf(lines_[0], REPORT_REQUEST);
    report.header = lines_[1];
    report.tokens = ReportHeader::Parse(report.game, report.header);
    report.messageCode = lines_[2];
    report.data = lines_[3];
    auto self = shared_from_this();
    const bool queued =
        front_.Writer().TrySubmit(std::move(report), [self](std::optional<std::string> answer) {
            asio::post(self->socket_.get_executor(), [self, answer] { self->OnStored(answer); });
        });
    if (queued) return;
    // The queue is full: hold this client back a little instead of dropping its report.
    retry_.expires_after(RETRY_DELAY);
    retry_.async_wait([self](std::error_code error) {
        if (!error && !self->closed_) self->SubmitReport();
    });
}

void Conversation::SubmitQuery() {
    auto self = shared_from_this();
    const bool queued = front_.Writer().TrySubmitQuery(
        [](ReportStore& store) { return InformationSummary(store, ReportStore::NowMs()); },
        [self](std::optional<std::string> answer) {
            asio::post(self->socket_.get_executor(), [self, answer] { self->OnStored(answer); });
        });
    if (queued) return;
    retry_.expires_after(RETRY_DELAY);
    retry_.async_wait([self](std::error_code error) {
        if (!error && !self->closed_) self->SubmitQuery();
    });
}

void Conversation::OnStored(std::optional<std::string> answer) {
    if (closed_) return;
    // Nothing was stored: closing without an answer tells the client so.
    if (!answer) return Close();
    SendAnswer(*answer);
}

void Conversation::SendAnswer(const std::string& line) {
    if (closed_) return;
    ArmDeadline();
    outgoing_ = Framing::Frame(line);
    asio::async_write(socket_, asio::buffer(outgoing_),
                      [self = shared_from_this()](std::error_code error, std::size_t) {
                          if (error) return self->Close();
                          ++self->front_.GetStats().answered;
                          std::error_code ignored;
                          self->socket_.shutdown(asio::socket_base::shutdown_send, ignored);
                          self->AwaitClientClose();
                      });
}

// Closing while the client still sends would reset the connection under its read of the
// answer, so its end of the stream is awaited (bounded by the deadline).
void Conversation::AwaitClientClose() {
    socket_.async_read_some(asio::buffer(drain_),
                            [self = shared_from_this()](std::error_code error, std::size_t) {
                                if (error) return self->Close();
                                self->AwaitClientClose();
                            });
}

void Conversation::Fail(const std::string& why) {
    ++front_.GetStats().protocolErrors;
    std::error_code ignored;
    const auto peer = socket_.remote_endpoint(ignored);
    ServerLog::Info("Closed a connection from " + peer.address().to_string() + ": " + why);
    Close();
}

void Conversation::Close() {
    if (closed_) return;
    closed_ = true;
    std::error_code ignored;
    deadline_.cancel();
    retry_.cancel();
    socket_.close(ignored);
    front_.Ended(this);
}
