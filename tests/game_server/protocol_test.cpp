// The server over loopback: the exact bytes of every request kind, commands delivered once and
// in order, and clients that misbehave.
#include <gtest/gtest.h>

#include <thread>

#include "server/framing.h"
#include "tests/game_server/frame_client.h"
#include "tests/game_server/postgres_cluster.h"
#include "tests/game_server/server_fixture.h"
#include "tools/game-server/command_text.h"
#include "tools/game-server/report_store.h"

namespace {

using namespace std::chrono_literals;

// Gives each test its own server on a new database file, so counts start from zero. The helpers
// open the same database directly, beside the server, to queue commands and to check what was
// stored.
class ProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        def = LoopbackDef(dir.File("reports.db"));
        server = StartServer(def);
    }

    int Port() const { return server->TcpPort(); }

    std::int64_t StoredReports() {
        ReportStore store(OpenDatabase(def.database));
        return store.ReportCount();
    }

    // Writes straight to the store, without the command line and its text checks, so the value
    // must already be in the form the answer carries.
    void Queue(const std::string& user, const std::string& name, const std::string& value) {
        ReportStore store(OpenDatabase(def.database));
        PlayerCommand command;
        command.userName = user;
        command.name = name;
        command.value = value;
        store.QueueCommand(command);
    }

    std::optional<std::string> Report(const std::string& user, int game = 4) {
        return FrameClient::Conversation(
            Port(), {"GamePlaySendMessageG" + std::to_string(game), ShooterHeader(user, 1, game),
                     "LevelStart", "Music True Sounds True"});
    }

    // Members are destroyed in reverse order, so the server goes before the folder that holds its
    // database.
    TempDir dir;
    GameServerDef def;
    std::unique_ptr<GameServer> server;
};

TEST_F(ProtocolTest, EachRequestKindGetsItsExactAnswerBytes) {
    struct Case {
        std::vector<std::string> lines;
        std::string answerFrame;
    };
    const std::vector<Case> cases = {
        {{"GamePlaySendMessageG4", ShooterHeader("Guest@AAAAA"), "LevelStart",
          "Music True "
          "Sounds False"},
         "000000000000002OK"},
        {{"GamePlaySendMessageG3", ShooterHeader("Guest@AAAAA", 2, 3), "LevelFailed", "NoData"},
         "000000000000002OK"},
        {{"GamePlaySendMessageG2", "Version 1.0.15 Count 4 Guest@AAAAA 3 0 100 1 2 10000 en-US ",
          "UserRating", "5"},
         "000000000000002OK"},
        {{"ServerIsAlive", "data"}, "000000000000005Alive"},
    };
    // The greeting, whole, to a client that says nothing until the server gives up on it.
    FrameClient greeting(Port());
    // The length field says 23, the number of characters in "Arcade Four game server". ReadRest
    // returns once the server closes the idle connection.
    EXPECT_EQ(greeting.ReadRest(), "000000000000023Arcade Four game server");
    FrameClient raw(Port());
    ASSERT_TRUE(raw.ReadLine());
    // The frames are written out by hand (13 bytes, then 4) and sent together, so this check does
    // not depend on Framing and shows that the server splits frames arriving in one piece.
    ASSERT_TRUE(raw.SendRaw("000000000000013ServerIsAlive000000000000004data"));
    EXPECT_EQ(raw.ReadRest(), "000000000000005Alive");

    for (const Case& c : cases) {
        FrameClient client(Port());
        ASSERT_EQ(client.ReadLine(), "Arcade Four game server");
        ASSERT_TRUE(client.SendLines(c.lines));
        // Reading to the end rather than one frame also catches extra bytes after the answer.
        EXPECT_EQ(client.ReadRest(), c.answerFrame) << c.lines[0];
    }
    // The three game reports are stored; the ServerIsAlive requests add nothing.
    EXPECT_EQ(StoredReports(), 3);

    FrameClient info(Port());
    ASSERT_TRUE(info.ReadLine());
    ASSERT_TRUE(info.SendLines({"GamePlayDumpLevelsG4", "Counters"}));
    // The same user name reported once in each game, so it counts as one player overall and one in
    // each game, with three reports in total.
    const std::string summary =
        "Players: 1, reports today: 3. Pillar game (G2): players 1, reports today 1. Bubble "
        "shooter (G3): players 1, reports today 1. Space shooter (G4): players 1, reports "
        "today 1.";
    EXPECT_EQ(info.ReadRest(), Framing::Frame(summary));
}

TEST_F(ProtocolTest, QueuedCommandsAreAnsweredOnceAndInOrder) {
    Queue("Guest@ANNAA", "NotifyAndContinue", CommandText::NoticeValue("Hello", "", ""));
    Queue("Guest@ANNAA", "UpdateParameters", CommandText::ParametersValue({"DiamondsPerTool=15"}));
    Queue("Guest@ANNAA", "NotifyAndExit", CommandText::NoticeValue("Bye", "", ""));
    // Another player reports first, to show that commands wait for the user they are addressed to.
    EXPECT_EQ(Report("Guest@OTHER"), "OK");
    // The two continuing commands go out together, while NotifyAndExit waits for an answer of its
    // own.
    EXPECT_EQ(Report("Guest@ANNAA"),
              "NotifyAndContinue=Hello$;UpdateParameters=DiamondsPerTool<<<15");
    EXPECT_EQ(Report("Guest@ANNAA"), "NotifyAndExit=Bye$");
    EXPECT_EQ(Report("Guest@ANNAA"), "OK");

    // Reports arriving together: the commands still go out once, in order, one per answer.
    for (int i = 0; i < 5; ++i) {
        // Notices with the same command name are not merged into one answer, so five of them need
        // five of the eight reports below, and the other three get "OK".
        Queue("Guest@BURST", "NotifyAndContinue", "Notice " + std::to_string(i) + "$");
    }
    std::vector<std::string> answers(8);
    std::vector<std::thread> clients;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        // Each thread writes only its own element of a vector that is already full size, so no
        // lock is needed. A missing answer becomes "none", which then counts as a notice and
        // breaks the expected total of five.
        clients.emplace_back([&, i] { answers[i] = Report("Guest@BURST").value_or("none"); });
    }
    for (std::thread& client : clients) client.join();
    std::vector<std::string> notices;
    for (const std::string& answer : answers) {
        if (answer != "OK") notices.push_back(answer);
    }
    // The clients finish in no fixed order, so sorting lets the loop below check that each notice
    // arrived exactly once.
    std::sort(notices.begin(), notices.end());
    ASSERT_EQ(notices.size(), 5u) << ::testing::PrintToString(answers);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(notices[static_cast<std::size_t>(i)],
                  "NotifyAndContinue=Notice " + std::to_string(i) + "$");
    }
    ReportStore store(OpenDatabase(def.database));
    // Every report must be stored whether or not its answer carried a command. The limit of 20
    // leaves room for duplicates to show up.
    const std::vector<::Report> burst = store.LatestReports({"G4", "Guest@BURST", 20});
    EXPECT_EQ(burst.size(), 8u);
}

TEST_F(ProtocolTest, MisbehavingClientsAreClosedWithoutHarm) {
    EXPECT_EQ(Report("Guest@FIRST"), "OK");
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The first length is 1048576 + 1. The noise is built with an explicit size because it starts
    // with a zero byte, where a plain C string would end; its 15 bytes fill one length field.
    const std::vector<Case> cases = {
        {"a length above the cap", "000000001048577"},
        {"a hostile length", "999999999999999"},
        {"a length field of letters", "garbage garbage garbage"},
        {"an unknown request", Framing::Frame("DROP TABLE reports")},
        {"an unknown game", Framing::Frame("GamePlaySendMessageG9")},
        {"a close in mid-frame", Framing::Frame("GamePlaySendMessageG4") + "000000000000050half"},
        {"binary noise",
         std::string("\x00\xFF\x13\x37\x80\x7F\x00\x01\x02\x03\x04\x05\x06\x07\x08", 15)},
    };
    for (const Case& c : cases) {
        FrameClient client(Port());
        ASSERT_TRUE(client.ReadLine()) << c.what;
        // The result is ignored because the server may already have closed the connection while
        // bytes are still being sent.
        client.SendRaw(c.bytes);
        if (std::string(c.what) == "a close in mid-frame") {
            // Here the client is the one that leaves, so there is no server close to wait for.
            client.Close();
            continue;
        }
        EXPECT_TRUE(client.ServerClosed()) << c.what;
    }
    // A silent client, and one that stops in mid-request, lose their slot at the read timeout.
    FrameClient silent(Port());
    // Both clients are opened before either is waited on, so their read timeouts run side by side
    // and fit within the 3 s limit below.
    FrameClient stalled(Port());
    ASSERT_TRUE(stalled.ReadLine());
    // Only two of the four lines are sent, so the server is left waiting for the rest of the
    // request.
    stalled.SendLines({"GamePlaySendMessageG4", ShooterHeader("Guest@SLOWW")});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(silent.ReadLine(), "Arcade Four game server");
    EXPECT_TRUE(silent.ServerClosed());
    EXPECT_TRUE(stalled.ServerClosed());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);

    EXPECT_EQ(Report("Guest@AFTER"), "OK");
    // Only Guest@FIRST and Guest@AFTER count; none of the broken or stalled requests left a report
    // behind.
    EXPECT_EQ(StoredReports(), 2);
    // Six of the seven cases wait for the server to close. The lower bound leaves open whether the
    // client's own close in mid-frame is counted too.
    EXPECT_GE(server->Stats().protocolErrors, 6);
    EXPECT_GE(server->Stats().timedOut, 2);
}

TEST_F(ProtocolTest, ConnectionsBeyondTheCapAreClosedAtOnce) {
    server->Stop();
    def.maxConnections = 2;
    // The two idle clients must keep their slots while the third one tries, so the read timeout
    // has to be well above the time this test takes.
    def.readTimeoutMs = 3000;
    server = StartServer(def);
    FrameClient first(Port());
    FrameClient second(Port());
    // Having both greetings proves that both slots are taken before the third client connects.
    ASSERT_TRUE(first.ReadLine());
    ASSERT_TRUE(second.ReadLine());
    FrameClient third(Port());
    EXPECT_FALSE(third.ReadLine());
    first.Close();
    // The slot is free again once the server has seen the close.
    std::optional<std::string> answer;
    // The pauses add up to at most 50 x 20 ms = 1 s, well under the 3 s read timeout, so the free
    // slot comes from the closed client and not from the second one timing out.
    for (int attempt = 0; attempt < 50 && !answer; ++attempt) {
        answer = Report("Guest@LATER");
        if (!answer) std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(answer, "OK");
}

}  // namespace

namespace {

// Restarts PostgreSQL under a running game server, which must then connect again by itself. It
// needs the shared cluster and is skipped where that could not start.
TEST(PostgresReconnect, ReportsAreStoredAgainOnceTheDatabaseIsBack) {
    PostgresCluster& cluster = PostgresCluster::Shared();
    if (!cluster.Running()) GTEST_SKIP() << "No PostgreSQL here: " << cluster.Problem();
    const GameServerDef def = LoopbackDef(cluster.NewDatabase());
    std::unique_ptr<GameServer> server = StartServer(def);
    const std::vector<std::string> report = {"GamePlaySendMessageG4", ShooterHeader("Guest@PGRES"),
                                             "LevelStart", "Music True Sounds True"};
    ASSERT_EQ(FrameClient::Conversation(server->TcpPort(), report), "OK");
    // The cluster comes back on the same port, so the URL in def still works; only the open
    // connections are lost.
    ASSERT_TRUE(cluster.Restart());
    // The report that finds the connection broken is not acknowledged; the next ones are.
    int answered = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        // A missing answer compares unequal to "OK", so a dropped report is simply not counted.
        if (FrameClient::Conversation(server->TcpPort(), report) == "OK") ++answered;
    }
    EXPECT_GE(answered, 4);
    server->Stop();
    ReportStore store(OpenDatabase(def.database));
    // The 1 is the report from before the restart. With four of five answered the count must be 5,
    // which shows that answered reports were stored and the unanswered one was not.
    EXPECT_EQ(store.ReportCount(), 1 + answered);
}

}  // namespace
