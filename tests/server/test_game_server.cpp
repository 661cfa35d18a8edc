// Loopback servers for tests. Every wait polls in short slices so that Stop() ends each
// thread promptly; a side that closes first sends its FIN and drains what the client still
// sends, so the client sees a clean end of stream rather than a reset.
#include "tests/server/test_game_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <thread>

namespace {

// Upper bound on one poll or sleep, and so roughly how long a waiting thread takes to notice that
// it should stop.
constexpr int SLICE_MS = 20;
constexpr int LENGTH_WIDTH = 15;

using Clock = std::chrono::steady_clock;

// Waits until `fd` is readable (or, with `hangupOnly`, until the peer has ended its side).
// False on stop, on the deadline or on a socket error.
bool WaitReadable(int fd, const std::atomic<bool>& stopping, Clock::time_point deadline,
                  bool hangupOnly = false) {
    // The flag and the deadline are checked before every slice, so a wait may overrun its deadline
    // by up to one slice. An interrupted poll just starts another round.
    while (!stopping) {
        if (Clock::now() >= deadline) return false;
        // POLLRDHUP ignores unread data. With POLLIN, bytes the client had already sent would end
        // a hangup wait at once.
        pollfd p{fd, static_cast<short>(hangupOnly ? POLLRDHUP : POLLIN), 0};
        int ready = ::poll(&p, 1, SLICE_MS);
        if (ready < 0 && errno != EINTR) return false;
        if (ready > 0) {
            // poll reports POLLHUP and POLLERR unasked, so in this mode an event means the peer
            // has ended its side or the socket has failed.
            if (hangupOnly) return true;
            // A hangup or an error counts as readable, because the caller's recv then reports it
            // as an end of stream or a failure.
            return (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
        }
    }
    return false;
}

// send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a closed
// connection into an error return; otherwise SIGPIPE would end the whole test process.
void SendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the client went away; its own test sees why
        sent += static_cast<std::size_t>(n);
    }
}

// Pads with zeros to the fixed width: 5 becomes "000000000000005". The length must have at most 15
// digits, as the pad count is unsigned and would wrap.
std::string LengthField(std::size_t length) {
    std::string digits = std::to_string(length);
    return std::string(LENGTH_WIDTH - digits.size(), '0') + digits;
}

std::string Frame(const std::string& line) { return LengthField(line.size()) + line; }

}  // namespace

// Accepts loopback connections on its own thread and hands each to `serve` on a thread of
// its own; Stop() closes the port and joins every thread.
class LoopbackListener {
public:
    using Serve = std::function<void(int fd)>;

    LoopbackListener(int port, Serve serve) : serve_(std::move(serve)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) throw std::runtime_error("socket failed");
        int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A constructor that throws gets no destructor call, so the socket has to be closed here
        // before the exception leaves.
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(fd_, 16) != 0) {
            ::close(fd_);
            throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
        }
        // With port 0 the system picks a free port, and only the bound socket knows which. The
        // thread starts after this, once the members it uses are set.
        socklen_t size = sizeof(address);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }

    ~LoopbackListener() { Stop(); }

    int Port() const { return port_; }
    const std::atomic<bool>& Stopping() const { return stopping_; }

    void Stop() {
        // The exchange lets only the first call do the work, so the destructor may follow an
        // explicit Stop().
        if (stopping_.exchange(true)) return;
        // The acceptor goes first: once it is joined nobody polls the listening socket, and no
        // worker can be added after the list is swapped out below.
        if (acceptor_.joinable()) acceptor_.join();
        ::close(fd_);
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(mutex_);
            workers.swap(workers_);
        }
        for (auto& worker : workers) worker.join();
    }

private:
    void AcceptLoop() {
        while (!stopping_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, SLICE_MS) <= 0) continue;
            int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            std::lock_guard lock(mutex_);
            // The worker owns the client socket and closes it once `serve_` returns, so a serve
            // function may shut the socket down but must not close it.
            workers_.emplace_back([this, client] {
                serve_(client);
                ::close(client);
            });
        }
    }

    Serve serve_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> workers_;
};

// ---- TestGameServer ----

TestGameServer::TestGameServer(TestGameServerDef def) : def_(std::move(def)) {
    listener_ = std::make_unique<LoopbackListener>(def_.port, [this](int fd) { Serve(fd); });
    port_ = listener_->Port();
}

// Joins the conversation threads while the members they use still exist.
TestGameServer::~TestGameServer() { Stop(); }

void TestGameServer::Stop() { listener_->Stop(); }

void TestGameServer::QueueScript(Script script) {
    std::lock_guard lock(mutex_);
    scripts_.push_back(std::move(script));
}

void TestGameServer::QueueAnswer(std::string line) {
    Script script;
    script.answers.push_back(std::move(line));
    QueueScript(std::move(script));
}

// Consulted only for conversations that took no queued script, and read when the answer is due, so
// a change also reaches a conversation already open.
void TestGameServer::SetResponder(Responder responder) {
    std::lock_guard lock(mutex_);
    responder_ = std::move(responder);
}

// The count includes the first line itself: a GamePlaySendMessage request is complete at its
// fourth frame. Zero means the request gets no answer unless the script sets `answerAfter`.
int TestGameServer::RequestLineCount(const std::string& firstLine) {
    if (firstLine.starts_with("GamePlaySendMessage")) return 4;
    if (firstLine.starts_with("GamePlayDumpLevels")) return 2;
    if (firstLine == "ServerIsAlive") return 2;
    return 0;
}

// `fromQueue` separates a queued script without answers, which sends none, from the default
// script, whose answers come from the responder.
TestGameServer::Script TestGameServer::NextScript(bool* fromQueue) {
    std::lock_guard lock(mutex_);
    *fromQueue = !scripts_.empty();
    if (scripts_.empty()) return Script{};
    Script script = std::move(scripts_.front());
    scripts_.pop_front();
    return script;
}

void TestGameServer::Serve(int fd) {
    const auto& stopping = listener_->Stopping();
    std::size_t index;
    {
        std::lock_guard lock(mutex_);
        // An index is kept rather than a reference, since another connection's emplace_back may
        // move the entries.
        index = conversations_.size();
        conversations_.emplace_back();
        raw_.emplace_back();
    }
    // Computed afresh before each wait, so the limit applies to idle time and restarts whenever
    // bytes arrive.
    auto deadline = [this] { return Clock::now() + std::chrono::milliseconds(def_.idleTimeoutMs); };

    // Reads exactly `n` bytes, recording them; false at the end of the stream or on stop.
    auto readExact = [&](std::string& out, std::size_t n) {
        out.clear();
        while (out.size() < n) {
            if (!WaitReadable(fd, stopping, deadline())) return false;
            char buffer[4096];
            // Never asks for more than the current piece needs, so the start of the next frame
            // stays in the socket. A request for zero bytes succeeds without reading.
            std::size_t want = std::min(sizeof(buffer), n - out.size());
            ssize_t got = ::recv(fd, buffer, want, 0);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            out.append(buffer, static_cast<std::size_t>(got));
            std::lock_guard lock(mutex_);
            raw_[index].insert(raw_[index].end(), buffer, buffer + got);
        }
        return true;
    };
    // Ends the server's side at once and then drains the client until it closes too.
    auto endAndDrain = [&] {
        ::shutdown(fd, SHUT_WR);
        // Drained bytes pass through readExact, so they show up in the raw record but not among
        // the lines.
        std::string ignored;
        while (readExact(ignored, 1)) {
        }
    };
    // Holds the connection without reading until the client hangs up or the server stops.
    auto holdSilently = [&] { WaitReadable(fd, stopping, deadline(), true); };
    // Declared ahead of applyFault, which captures it by reference before the script has been
    // taken.
    int dripMs = 0;  // the script's, once it is known
    // Carries out a fault; false when the conversation is over.
    auto applyFault = [&](Fault fault, const std::string& line) {
        switch (fault) {
            case Fault::NONE:
                return true;
            case Fault::CLOSE_AT_ONCE:
                endAndDrain();
                return false;
            case Fault::CLOSE_MID_PAYLOAD: {
                // Announces the full length but sends half: "hello" goes out as length 5 followed
                // by "he". A line under two characters has no half to send, so a ten-digit filler
                // replaces it.
                std::string payload = line.size() >= 2 ? line : "0123456789";
                SendAll(fd, LengthField(payload.size()) + payload.substr(0, payload.size() / 2));
                endAndDrain();
                return false;
            }
            case Fault::HOSTILE_LENGTH:
                SendAll(fd, "000000999999999");
                return true;
            case Fault::BAD_LENGTH_FIELD:
                SendAll(fd, "0000000000001x7");
                return true;
            case Fault::SILENT:
                holdSilently();
                return false;
            case Fault::DRIP: {
                const std::string frame = Frame(line);
                // The length field is dripped too, one byte at a time. The pause is slept in
                // slices to notice a stop, so it rounds up: 50 ms takes three slices, about 60 ms.
                for (std::size_t i = 0; i < frame.size() && !stopping; ++i) {
                    SendAll(fd, frame.substr(i, 1));
                    const auto until = Clock::now() + std::chrono::milliseconds(dripMs);
                    while (!stopping && Clock::now() < until) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(SLICE_MS));
                    }
                }
                holdSilently();
                return false;
            }
        }
        return false;
    };
    auto finish = [&] {
        std::lock_guard lock(mutex_);
        ++finished_;
        changed_.notify_all();
    };

    bool fromQueue = false;
    Script script = NextScript(&fromQueue);
    dripMs = script.dripMs;
    if (script.greeting != Fault::NONE) {
        // A greeting fault replaces the whole conversation. Faults that return true have only sent
        // a bad length field, so the closing is done here.
        if (applyFault(script.greeting, def_.greeting)) endAndDrain();
        finish();
        return;
    }
    SendAll(fd, Frame(def_.greeting));

    std::vector<std::string> request;
    // At most one answer is given per conversation; later frames are still read and recorded.
    bool answered = false;
    std::string field;
    std::string payload;
    while (readExact(field, LENGTH_WIDTH)) {
        // Checked before stoull, which would read "0000000000001x7" as 1. Fifteen digits always
        // fit in 64 bits.
        bool digits = field.find_first_not_of("0123456789") == std::string::npos;
        std::size_t length = digits ? std::stoull(field) : 0;
        if (!digits || length > def_.maxFrameLength) {
            std::lock_guard lock(mutex_);
            protocolErrors_.push_back("bad length field: " + field);
            // Leaving the block releases the mutex, which finish() then locks again.
            break;
        }
        // A payload cut short is never recorded as a line, though its bytes stay in the raw
        // record.
        if (!readExact(payload, length)) break;
        request.push_back(payload);
        {
            std::lock_guard lock(mutex_);
            lines_.push_back(payload);
            conversations_[index].push_back(payload);
            changed_.notify_all();
        }
        int needed = script.answerAfter > 0 ? script.answerAfter : RequestLineCount(request[0]);
        if (answered || needed <= 0 || static_cast<int>(request.size()) < needed) continue;
        answered = true;

        std::vector<std::string> answers = script.answers;
        if (!fromQueue) {
            Responder responder;
            {
                std::lock_guard lock(mutex_);
                // Copied so that it runs without the mutex; a responder may then call accessors
                // such as Lines(), which lock it.
                responder = responder_;
            }
            // Without a responder the answer is one empty line, sent as a bare field of fifteen
            // zeros.
            answers = responder ? responder(request) : std::vector<std::string>{""};
        }
        if (script.answer != Fault::NONE) {
            if (!applyFault(script.answer, answers.empty() ? "" : answers[0])) break;
            continue;
        }
        if (!script.rawAnswer.empty()) {
            // Sent exactly as given, with no length field, and in place of the framed answers.
            SendAll(fd, script.rawAnswer);
        } else {
            for (const auto& line : answers) SendAll(fd, Frame(line));
        }
        if (script.closeAfterAnswer) {
            endAndDrain();
            break;
        }
    }
    finish();
}

std::vector<std::string> TestGameServer::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::vector<std::string>> TestGameServer::Conversations() const {
    std::lock_guard lock(mutex_);
    return conversations_;
}

std::vector<std::vector<std::uint8_t>> TestGameServer::RawReceived() const {
    std::lock_guard lock(mutex_);
    return raw_;
}

std::vector<std::string> TestGameServer::ProtocolErrors() const {
    std::lock_guard lock(mutex_);
    return protocolErrors_;
}

int TestGameServer::AcceptedCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(conversations_.size());
}

int TestGameServer::FinishedCount() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

bool TestGameServer::WaitForLines(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // The count is a total since the start, so lines that came before the call satisfy it at once.
    // False means the timeout passed first.
    return changed_.wait_for(lock, timeout, [&] { return lines_.size() >= count; });
}

bool TestGameServer::WaitForConversations(int count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return finished_ >= count; });
}

// ---- TestAddressServer ----

TestAddressServer::TestAddressServer(std::string body, int status)
    : body_(std::move(body)), status_(status) {
    listener_ = std::make_unique<LoopbackListener>(0, [this](int fd) { Serve(fd); });
    port_ = listener_->Port();
}

TestAddressServer::~TestAddressServer() { Stop(); }

std::string TestAddressServer::Url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/address";
}

void TestAddressServer::SetBody(std::string body) {
    std::lock_guard lock(mutex_);
    body_ = std::move(body);
}

void TestAddressServer::SetStatus(int status) {
    std::lock_guard lock(mutex_);
    status_ = status;
}

void TestAddressServer::Stop() { listener_->Stop(); }

int TestAddressServer::RequestCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(requests_.size());
}

std::vector<std::string> TestAddressServer::RequestLines() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void TestAddressServer::Serve(int fd) {
    const auto& stopping = listener_->Stopping();
    // One deadline covers the whole request head, however steadily the bytes arrive.
    auto deadline = Clock::now() + std::chrono::seconds(5);
    std::string head;
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384) {
        if (!WaitReadable(fd, stopping, deadline)) return;
        char buffer[1024];
        ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
        if (got < 0 && errno == EINTR) continue;
        // A request that ends before its blank line is neither counted nor answered.
        if (got <= 0) return;
        head.append(buffer, static_cast<std::size_t>(got));
    }
    std::string body;
    int status;
    {
        std::lock_guard lock(mutex_);
        // Keeps just the request line, such as "GET /address HTTP/1.1". The path is not checked,
        // so any path gets the same body.
        requests_.push_back(head.substr(0, head.find("\r\n")));
        body = body_;
        status = status_;
    }
    std::string reason = status == 200 ? "OK" : "Error";
    SendAll(fd, "HTTP/1.1 " + std::to_string(status) + " " + reason +
                    "\r\nContent-Type: text/plain\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    ::shutdown(fd, SHUT_WR);
    // Let the client read everything before the socket closes under it.
    WaitReadable(fd, stopping, Clock::now() + std::chrono::seconds(2));
}
