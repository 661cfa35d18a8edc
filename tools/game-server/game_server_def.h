// How a game server runs: where it listens, what it stores into, and its limits.
#pragma once

#include <cstddef>
#include <string>

struct GameServerDef {
    // Port 0 takes any free port (tests); see GameServer::TcpPort().
    std::string bindAddress = "0.0.0.0";
    int tcpPort = 51517;
    int httpPort = 51518;
    // The host the address document names, the one players' apps connect to.
    std::string publicHost = "127.0.0.1";
    // A SQLite file, or a postgresql:// URL.
    std::string database = "game-server.db";
    std::string greeting = "Arcade Four game server";
    // The dashboard shows player names and reports, so by default only this machine may read
    // it (an operator elsewhere uses an SSH tunnel); the address document is always public.
    bool dashboardForAnyone = false;

    // A frame announcing more is refused and its connection closed.
    std::size_t maxFrameLength = 1024 * 1024;
    // The whole request must arrive within this; so must the client's close after the answer.
    int readTimeoutMs = 10000;
    // Connections beyond this are closed as soon as they are accepted.
    int maxConnections = 256;
    std::size_t queueCapacity = 4096;
    // How long a stop waits for conversations under way before it closes them.
    int drainTimeoutMs = 5000;
};

inline GameServerDef DefaultGameServerDef() { return {}; }
