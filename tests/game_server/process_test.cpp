// The program as operators run it: the command line, the address document, and stops (SIGTERM
// and a hard kill) in the middle of traffic, on both databases.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "tests/game_server/frame_client.h"
#include "tests/game_server/server_fixture.h"
#include "tests/game_server/server_process.h"
#include "tests/game_server/store_fixture.h"
#include "tools/game-server/report_store.h"

namespace {

using namespace std::chrono_literals;

// Each test runs once per database kind; target, from the base fixture, names the database that
// the server, the command line and the direct store checks all share.
class ProgramTest : public StoreBackendTest {
protected:
    // Gives nothing when the server drops the connection before answering, but throws when it
    // cannot connect at all. The traffic threads treat the two differently.
    std::optional<std::string> Report(int port, const std::string& user, int game = 4) {
        return FrameClient::Conversation(
            port, {"GamePlaySendMessageG" + std::to_string(game), ShooterHeader(user, 1, game),
                   "LevelStart", "Music True Sounds True"});
    }

    // Clients reporting as fast as they can until stopped; records whose reports were answered.
    struct Traffic {
        // Atomic because the clients poll it without taking the mutex, which guards only the
        // answered set.
        std::atomic<bool> stop{false};
        std::mutex mutex;
        std::set<std::string> answered;
        std::vector<std::thread> clients;
    };

    // The threads hold a reference to traffic, so Join must run before it goes out of scope.
    void StartTraffic(Traffic& traffic, int port, const std::string& prefix) {
        for (int c = 0; c < 8; ++c) {
            traffic.clients.emplace_back([&traffic, this, port, prefix, c] {
                for (int i = 0; !traffic.stop; ++i) {
                    // Each report gets a user name of its own, such as "15-3-7" for prefix "15-",
                    // client 3, round 7, so a stored name points to exactly one report.
                    const std::string user = prefix + std::to_string(c) + "-" + std::to_string(i);
                    std::optional<std::string> answer;
                    try {
                        answer = Report(port, user);
                    } catch (const std::exception&) {
                        return;  // the server has gone
                    }
                    // Without an answer the report may or may not have been stored, so it proves
                    // nothing and is not recorded.
                    if (!answer) continue;
                    std::lock_guard lock(traffic.mutex);
                    traffic.answered.insert(user);
                }
            });
        }
    }

    static void Join(Traffic& traffic) {
        // The flag has to be set before joining, or clients of a server that is still up would
        // loop forever.
        traffic.stop = true;
        for (std::thread& client : traffic.clients) client.join();
    }
};

TEST_P(ProgramTest, OperatorCommandsReachThePlayerThroughTheRunningServer) {
    ServerProcess server(target);
    EXPECT_EQ(Report(server.TcpPort(), "Guest@ANNAA"), "OK");

    // The command line runs as a separate process beside the live server; the two meet only in the
    // database, so this also shows that the server picks up commands queued after it started.
    const ChildProcess::Result queued = ServerProcess::Cli(
        target, {"notify", "--user", "Guest@ANNAA", "Welcome back", "--link-text", "Our news",
                 "--link", "https://example.org/news"});
    ASSERT_EQ(queued.exitCode, 0) << queued.output;
    EXPECT_NE(queued.output.find("Queued #1 NotifyAndContinue for Guest@ANNAA"), std::string::npos)
        << queued.output;
    ASSERT_EQ(ServerProcess::Cli(target, {"set", "--game", "G4", "--all", "AdsShowFrequency=120",
                                          "DiamondsPerTool=15"})
                  .exitCode,
              0);
    ASSERT_EQ(ServerProcess::Cli(target, {"add-levels", "--game", "G4", "--all", "300"}).exitCode,
              0);
    ASSERT_EQ(ServerProcess::Cli(target, {"exit-notice", "--user", "Guest@ANNAA", "Please update"})
                  .exitCode,
              0);

    // The three continuing commands share one answer, joined by ";", in the order they were
    // queued. "AdsShowFrequency=120" goes out as "AdsShowFrequency<<<120". The exit notice is held
    // back for the next report.
    EXPECT_EQ(Report(server.TcpPort(), "Guest@ANNAA"),
              "NotifyAndContinue=Welcome back$Our news$https://example.org/news$;"
              "UpdateParameters=AdsShowFrequency<<<120$DiamondsPerTool<<<15;AddLevels=300");
    EXPECT_EQ(Report(server.TcpPort(), "Guest@ANNAA"), "NotifyAndExit=Please update$");
    EXPECT_EQ(Report(server.TcpPort(), "Guest@ANNAA"), "OK");
    // The G4 commands were for every player of that game, so a G3 player must not receive them.
    EXPECT_EQ(Report(server.TcpPort(), "Guest@BOBBB", 3), "OK");

    const ChildProcess::Result stats = ServerProcess::Cli(target, {"stats"});
    EXPECT_EQ(stats.exitCode, 0);
    // Four reports from Guest@ANNAA and one from Guest@BOBBB.
    EXPECT_NE(stats.output.find("Reports: 5, players: 2"), std::string::npos) << stats.output;
    EXPECT_NE(stats.output.find("UpdateParameters for every player in G4"), std::string::npos)
        << stats.output;
    const ChildProcess::Result reports =
        ServerProcess::Cli(target, {"reports", "--game", "G3", "--limit", "5"});
    EXPECT_NE(reports.output.find("Guest@BOBBB\tLevelStart"), std::string::npos) << reports.output;

    httplib::Client http("127.0.0.1", server.HttpPort());
    const auto address = http.Get("/address");
    ASSERT_TRUE(address);
    EXPECT_EQ(address->status, 200);
    EXPECT_EQ(address->body, "127.0.0.1:" + std::to_string(server.TcpPort()));
}

TEST_P(ProgramTest, NothingAcknowledgedIsLostToSigtermOrAHardKill) {
    std::set<std::string> acknowledged;
    // Both rounds use the same database, so the second server also starts on the data left by the
    // first.
    for (const int signal : {SIGTERM, SIGKILL}) {
        ServerProcess server(target);
        Traffic traffic;
        // The signal number in the prefix keeps the user names of the two rounds apart.
        StartTraffic(traffic, server.TcpPort(), std::to_string(signal) + "-");
        std::this_thread::sleep_for(300ms);
        server.Process().Signal(signal);
        // Waiting comes before Join so that the clients keep reporting while the server goes down,
        // which is the moment under test.
        const std::optional<int> exit = server.Process().Wait(10s);
        Join(traffic);
        ASSERT_TRUE(exit.has_value());
        // A clean stop exits with 0; a killed process is reported as 128 + 9 = 137.
        EXPECT_EQ(*exit, signal == SIGTERM ? 0 : 128 + SIGKILL) << server.Process().Output();
        if (signal == SIGTERM) {
            EXPECT_NE(server.Process().Output().find("every queued report is stored"),
                      std::string::npos);
        }
        // Without a minimum of answered reports the final comparison could pass on an empty set.
        EXPECT_GT(traffic.answered.size(), 10u);
        acknowledged.insert(traffic.answered.begin(), traffic.answered.end());
    }
    // After a restart, every answered report is there.
    ServerProcess restarted(target);
    EXPECT_EQ(Report(restarted.TcpPort(), "Guest@AFTER"), "OK");
    ReportStore store(OpenDatabase(target));
    std::set<std::string> stored;
    // The limit is set very high so that the list is not cut short. "::Report" is the stored
    // record type; plain Report would name the fixture's method.
    for (const ::Report& report : store.LatestReports({"", "", 1000000})) {
        stored.insert(report.tokens.userName);
    }
    // Checked in one direction only: a report may be stored although its answer never arrived, but
    // not the other way round.
    for (const std::string& user : acknowledged) {
        EXPECT_TRUE(stored.count(user)) << user << " was answered but not stored";
    }
}

INSTANTIATE_FOR_BOTH_DATABASES(ProgramTest);

// Texts holding a character that the answer format uses itself, such as ";" between commands or
// "<<<" between key and value, must be refused before they are queued. Each case expects exit code
// 2 and a piece of the message that tells the operator what is wrong.
TEST(OperatorCli, RefusesWhatTheAnswerCannotCarryAndBadTargets) {
    TempDir dir;
    const std::string db = dir.File("reports.db");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"notify", "--user", "Guest@A", "Half; price"}, "\";\""},
        {{"notify", "--user", "Guest@A", "Two\nlines"}, "line break"},
        {{"notify", "--user", "Guest@A", "$5 off"}, "\"$\""},
        {{"set", "--user", "Guest@A", "[General]=x"}, "\"[\""},
        {{"set", "--user", "Guest@A", "Key=a<<<b"}, "\"<<<\""},
        {{"set", "--user", "Guest@A", "Key=a=b"}, "\"=\""},
        {{"add-levels", "--game", "G4", "--all", "ten"}, "level count"},
        {{"notify", "Nobody named"}, "--user"},
        {{"notify", "--all", "No game"}, "--game"},
        {{"notify", "--user", "Guest@A", "--all", "--game", "G3", "Both"}, "not both"},
    };
    for (const Case& c : cases) {
        const ChildProcess::Result run = ServerProcess::Cli(db, c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args[0] << ": " << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    // Kept out of the table because only a non-zero exit is required here, not code 2 or a certain
    // message.
    const ChildProcess::Result unknownGame =
        ServerProcess::Cli(db, {"add-levels", "--game", "G7", "--all", "1"});
    EXPECT_NE(unknownGame.exitCode, 0);
    // Nothing refused was queued.
    ReportStore store(OpenDatabase(db));
    EXPECT_TRUE(store.PendingCommands().empty());
    // Cancelling an id that was never queued exits with 1, distinct from the 2 for bad arguments.
    EXPECT_EQ(ServerProcess::Cli(db, {"cancel", "42"}).exitCode, 1);
}

}  // namespace
