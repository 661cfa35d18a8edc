// A fixture for the server link's tests: a headless harness (the settings live in its
// temporary folder), a loopback game server, short timeouts, and a known cached host.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/testing/harness.h"
#include "foundation/app_settings.h"
#include "foundation/utils.h"
#include "server/server_ops.h"
#include "tests/server/test_game_server.h"

class ServerLinkTest : public ::testing::Test {
protected:
    // Nothing listens there, so an unexpected download fails at once.
    static inline const std::string DEAD_LINK = "http://127.0.0.1:1/address";
    static constexpr std::chrono::seconds WAIT{5};

    void SetUp() override {
        Utils::ResetForTests();
        ServerOps::Connection::clearIp();
        def = ServerOps::DefaultConnectionDef();
        def.port = server.Port();
        def.receiveTimeoutMs = 3000;
        def.sendTimeoutMs = 3000;
        def.downloadTimeoutMs = 3000;
        ServerOps::SetConnectionDef(def);
        AppSettings::SetValue(ServerOps::ADDRESS_LINK_KEY, DEAD_LINK);
        AppSettings::SetValue(ServerOps::SERVER_IP_KEY, "127.0.0.1");
    }

    void TearDown() override {
        ServerOps::SetConnectionDef(ServerOps::DefaultConnectionDef());
        ServerOps::Connection::clearIp();
        Utils::ResetForTests();
    }

    void UseDef() { ServerOps::SetConnectionDef(def); }

    std::string StoredIp() { return AppSettings::GetValue(ServerOps::SERVER_IP_KEY); }

    // A connected conversation, failing the test when there is none.
    std::unique_ptr<ServerOps::Connection> Connect() {
        auto connection = ServerOps::Connection::MakeConnection();
        EXPECT_NE(connection, nullptr) << "no connection to the test server";
        return connection;
    }

    engine::Harness harness;
    TestGameServer server;
    ServerOps::ConnectionDef def;
};
