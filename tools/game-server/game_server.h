// The whole server: the database, its writer thread, the TCP conversations on one io thread
// and the HTTP side. Start() binds both ports (so a test can read them at once); Stop() stops
// accepting, lets conversations under way finish (up to the drain timeout), stores everything
// still queued and closes the database.
//
//   GameServer server(def);
//   server.Start();
//   ... until SIGTERM ...
//   server.Stop();
#pragma once

#include <asio.hpp>
#include <memory>
#include <optional>
#include <thread>

#include "tools/game-server/game_server_def.h"
#include "tools/game-server/http_front.h"
#include "tools/game-server/report_store.h"
#include "tools/game-server/report_writer.h"
#include "tools/game-server/tcp_front.h"

class GameServer {
public:
    explicit GameServer(GameServerDef def);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Opens the database and binds; throws with the reason when either fails.
    void Start();
    void Stop();

    int TcpPort() const { return tcp_->Port(); }
    int HttpPort() const { return http_->Port(); }
    TcpFront::Stats& Stats() { return tcp_->GetStats(); }

private:
    GameServerDef def_;
    asio::io_context io_;
    // Keeps the io thread running until every conversation has been closed.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_;
    std::unique_ptr<ReportStore> store_;
    std::unique_ptr<ReportWriter> writer_;
    std::unique_ptr<TcpFront> tcp_;
    std::unique_ptr<HttpFront> http_;
    std::thread ioThread_;
    bool running_ = false;
};
