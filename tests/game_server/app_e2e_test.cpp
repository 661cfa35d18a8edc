// The real app against the real server: the space shooter, run headless in real time with a
// data folder whose settings point at the server's address document, reports its level start
// and shows the notice an operator queued with the command line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <system_error>

#include "tests/game_server/child_process.h"
#include "tests/game_server/server_fixture.h"
#include "tests/game_server/server_process.h"
#include "tools/game-server/report_store.h"

namespace {

const std::string PLAYER = "Guest@ETEST";

std::string ReadFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The app always connects to port 51517, so the server takes that port on a loopback address
// of its own (all of 127.0.0.0/8 is loopback) and cannot meet another test's server there.
std::string SpareLoopbackHost() {
    std::mt19937 random(static_cast<unsigned>(getpid()) ^ std::random_device{}());
    std::uniform_int_distribution<int> octet(2, 250);
    return "127." + std::to_string(octet(random)) + "." + std::to_string(octet(random)) + "." +
           std::to_string(octet(random));
}

// Whether the dump holds an active object showing `text`.
bool ShowsText(const std::string& dump, const std::string& text) {
    const std::regex entry("\\{[^{}]*\"active\": true[^{}]*\"text\": \"" + text + "\"[^{}]*\\}");
    return std::regex_search(dump, entry);
}

class AppAgainstServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        def = LoopbackDef(dir.File("reports.db"));
        def.bindAddress = SpareLoopbackHost();
        def.publicHost = def.bindAddress;
        def.tcpPort = 51517;
        try {
            server = StartServer(def);
        } catch (const std::system_error& e) {
            // Only a game server already listening on every address of this machine takes it.
            GTEST_SKIP() << "Port 51517 is taken on " << def.bindAddress << " (" << e.what()
                         << "); is a game server running here?";
        }
        std::filesystem::create_directories(playerDir());
        // Plain text is always accepted; the app stores it back in its own form.
        std::ofstream settings(playerDir() + "/app_settings.txt");
        settings << "[General]\n"
                 << "ServerAddressLink======http://" << def.bindAddress << ":" << server->HttpPort()
                 << "/address\n"
                 << "UserName======" << PLAYER << "\n";
    }

    std::string playerDir() const { return dir.File("player"); }

    // Three seconds of the space shooter; returns the dump.
    std::string Play(const std::string& name) {
        const std::string dump = dir.File(name + ".json");
        const ChildProcess::Result run =
            ChildProcess::Run({"/usr/bin/env", "LANG=de_DE.UTF-8", ARCADE_APP_PATH, "--game",
                               "SpaceShooter", "--headless", "--realtime", "--seconds", "3",
                               "--data-dir", playerDir(), "--dump", dump},
                              std::chrono::seconds(60));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return ReadFile(dump);
    }

    std::vector<Report> LevelStarts() {
        ReportStore store(OpenDatabase(def.database));
        std::vector<Report> starts;
        for (const Report& report : store.LatestReports({"G4", PLAYER, 100})) {
            if (report.messageCode == "LevelStart") starts.insert(starts.begin(), report);
        }
        return starts;
    }

    TempDir dir;
    GameServerDef def;
    std::unique_ptr<GameServer> server;
};

TEST_F(AppAgainstServerTest, LevelStartIsStoredAndAQueuedNoticeAppears) {
    const std::string notice = "Double diamonds this weekend";
    const std::string first = Play("first");
    ASSERT_FALSE(first.empty());
    EXPECT_FALSE(ShowsText(first, notice));

    std::vector<Report> starts = LevelStarts();
    ASSERT_EQ(starts.size(), 1u);
    const Report& start = starts[0];
    EXPECT_EQ(start.data, "Music True Sounds True");
    const ReportHeader& t = start.tokens;
    ASSERT_TRUE(t.parsed) << start.header;
    EXPECT_EQ(t.version, "1.0.15.15");
    EXPECT_EQ(t.runCounter, 1);
    EXPECT_EQ(t.level, 1);
    EXPECT_EQ(t.diamonds, 100);
    EXPECT_EQ(t.highestLevelWon, 0);
    EXPECT_EQ(t.culture, "de-DE");
    EXPECT_EQ(start.header,
              "Version 1.0.15.15 Count 1 " + PLAYER + " 1 0 100 0 0 10000 de-DE GamePlay4");

    const ChildProcess::Result queued =
        ServerProcess::Cli(def.database, {"notify", "--user", PLAYER, notice});
    ASSERT_EQ(queued.exitCode, 0) << queued.output;
    const std::string second = Play("second");
    EXPECT_TRUE(ShowsText(second, notice)) << second.substr(0, 4000);

    starts = LevelStarts();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].tokens.runCounter, 2);
    ReportStore store(OpenDatabase(def.database));
    EXPECT_TRUE(store.PendingCommands().empty());
}

}  // namespace
