/*
 * Assembles the server and takes it apart again. Start() builds upwards, since the writer needs
 * the store, the TCP front the writer and the HTTP front the bound TCP port. Stop() closes the
 * entrances first, then waits, drains the writer and destroys the parts in reverse dependency.
 */
#include "tools/game-server/game_server.h"

#include <chrono>

#include "tools/game-server/open_database.h"
#include "tools/game-server/server_log.h"

GameServer::GameServer(GameServerDef def) : def_(std::move(def)) {}

GameServer::~GameServer() { Stop(); }

void GameServer::Start() {
    store_ = std::make_unique<ReportStore>(OpenDatabase(def_.database));
    writer_ = std::make_unique<ReportWriter>(*store_, ReportWriter::Def{def_.queueCapacity, 512});
    tcp_ = std::make_unique<TcpFront>(io_, def_, *writer_);
    http_ = std::make_unique<HttpFront>(def_, tcp_->Port(),
                                        std::make_unique<ReportStore>(OpenDatabase(def_.database)));
    tcp_->StartAccepting();
    work_.emplace(io_.get_executor());
    ioThread_ = std::thread([this] { io_.run(); });
    running_ = true;
    ServerLog::Info("Serving games on " + def_.bindAddress + ":" + std::to_string(TcpPort()) +
                    ", HTTP on port " + std::to_string(HttpPort()) + ", storing into " +
                    DisplayedTarget(def_.database));
}

void GameServer::Stop() {
    // A Stop() by hand is followed by the destructor's, which must find nothing left to do.
    if (!running_) return;
    running_ = false;
    http_->Stop();
    tcp_->StopAccepting();
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(def_.drainTimeoutMs);
    while (tcp_->GetStats().active > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    tcp_->CloseAll();
    writer_->StopAndDrain();
    // io_.run() returns only once this guard is gone and no handlers remain, so the join has to
    // come after it.
    work_.reset();
    ioThread_.join();
    tcp_.reset();
    http_.reset();
    writer_.reset();
    store_.reset();
    ServerLog::Info("Stopped; every queued report is stored");
}
