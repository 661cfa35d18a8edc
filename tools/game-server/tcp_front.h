// The TCP side of the server: accepts connections, keeps them under the cap, and hands each to
// a Conversation. Everything here runs on the one thread that runs the io_context.
#pragma once

#include <asio.hpp>
#include <atomic>
#include <cstdint>
#include <set>

#include "tools/game-server/game_server_def.h"
#include "tools/game-server/report_writer.h"

class Conversation;

class TcpFront {
public:
    // Counters for the log and the tests; readable from any thread.
    struct Stats {
        std::atomic<std::int64_t> accepted{0};
        std::atomic<std::int64_t> refusedAtCap{0};
        std::atomic<std::int64_t> answered{0};
        std::atomic<std::int64_t> protocolErrors{0};
        std::atomic<std::int64_t> timedOut{0};
        std::atomic<int> active{0};
    };

    // Binds at once (throws when the port is taken).
    TcpFront(asio::io_context& io, const GameServerDef& def, ReportWriter& writer);

    int Port() const { return port_; }
    void StartAccepting();
    // Stops accepting; conversations under way go on.
    void StopAccepting();
    // Ends every conversation under way.
    void CloseAll();

    const GameServerDef& Def() const { return def_; }
    ReportWriter& Writer() { return writer_; }
    Stats& GetStats() { return stats_; }

    void Started(Conversation* conversation);
    void Ended(Conversation* conversation);

private:
    void Accept();

    asio::io_context& io_;
    const GameServerDef def_;
    ReportWriter& writer_;
    asio::ip::tcp::acceptor acceptor_;
    int port_ = 0;
    std::set<Conversation*> conversations_;
    Stats stats_;
};
