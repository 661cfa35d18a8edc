// A game server in the test's own process, on free loopback ports, storing into a fresh
// SQLite file (or the PostgreSQL database of a StoreBackendTest), with short timeouts.
#pragma once

#include <memory>
#include <string>

#include "tests/game_server/temp_dir.h"
#include "tools/game-server/game_server.h"
#include "tools/game-server/open_database.h"
#include "tools/game-server/server_log.h"

inline GameServerDef LoopbackDef(const std::string& database) {
    GameServerDef def = DefaultGameServerDef();
    def.bindAddress = "127.0.0.1";
    def.tcpPort = 0;
    def.httpPort = 0;
    def.database = database;
    def.readTimeoutMs = 400;
    def.drainTimeoutMs = 2000;
    return def;
}

inline std::unique_ptr<GameServer> StartServer(const GameServerDef& def) {
    ServerLog::SetQuiet(true);
    auto server = std::make_unique<GameServer>(def);
    server->Start();
    return server;
}

// A header line as the space shooter sends it.
inline std::string ShooterHeader(const std::string& user, int level = 1, int game = 4) {
    return "Version 1.0.15.15 Count 1 " + user + " " + std::to_string(level) +
           " 0 100 0 0 10000 en-US GamePlay" + std::to_string(game);
}
