// The app against a hostile game server on the real port: one that stalls after announcing a
// huge frame, drips its answer a byte at a time, sends garbage or a 2^31 length, breaks off in
// the middle of a frame or never greets. Headless and paced in real time, every run must play
// all its frames, exit normally and hold no more memory than a run against a friendly server.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/app_process.h"
#include "tests/e2e/temp_folder.h"
#include "tests/server/test_game_server.h"

namespace {

using Fault = TestGameServer::Fault;

constexpr int SERVER_PORT = 51517;
// Memory a hostile run may hold beyond the friendly one (runs differ by a few hundred KiB). A
// frame buffer allocated as announced (16 MiB) is more; the sanitizers' own bookkeeping varies
// too much between runs for so fine a bound.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr long SLACK_KB = 64 * 1024;
#else
constexpr long SLACK_KB = 4 * 1024;
#endif

// Two seconds of the space shooter, whose scene start sends a report to the known host.
AppRun RunSpaceShooter(const TempFolder& folder) {
    {
        std::ofstream settings(folder.Path() + "app_settings.txt", std::ios::binary);
        settings << "\xEF\xBB\xBF[General]\nServerIp======127.0.0.1\n";
    }
    return RunApp({"--headless", "--realtime", "--game", "SpaceShooter", "--frames", "120",
                   "--fixed-dt", "0.0166667", "--seed", "3", "--data-dir", folder.Path(), "--dump",
                   folder.Path() + "dump.json"},
                  60);
}

std::string Garbage(std::size_t size) {
    std::string bytes;
    std::uint32_t state = 99;
    while (bytes.size() < size) {
        state = state * 1664525u + 1013904223u;
        bytes += static_cast<char>(state >> 24);
    }
    return bytes;
}

TEST(HostileServerE2e, FramesGoOnAndMemoryStaysBoundedWhateverTheServerSends) {
    std::unique_ptr<TestGameServer> server;
    try {
        TestGameServerDef def;
        def.port = SERVER_PORT;
        server = std::make_unique<TestGameServer>(def);
    } catch (const std::exception& e) {
        GTEST_SKIP() << "the game server's port is taken here: " << e.what();
    }

    // A friendly server first: its notice shows, which proves the report got through.
    server->QueueAnswer("NotifyAndContinue=Hello from the test server$");
    const TempFolder friendly;
    const AppRun baseline = RunSpaceShooter(friendly);
    ASSERT_EQ(baseline.exitCode, 0) << baseline.output;
    ASSERT_TRUE(server->WaitForConversations(1, std::chrono::seconds(10)));
    ASSERT_GE(server->Conversations().at(0).size(), 3u);
    EXPECT_EQ(server->Conversations()[0][2], "LevelStart");
    EXPECT_NE(ReadTextFile(friendly.Path() + "dump.json").find("Hello from the test server"),
              std::string::npos);

    struct Case {
        const char* name;
        TestGameServer::Script script;
    };
    std::vector<Case> cases(6);
    cases[0].name = "stalls after announcing the largest frame";
    cases[0].script.rawAnswer = "000000016777216NotifyAndContinue=";
    cases[1].name = "drips its answer";
    cases[1].script.answer = Fault::DRIP;
    cases[1].script.answers = {"NotifyAndContinue=" + std::string(300, 'x') + "$"};
    cases[2].name = "sends garbage";
    cases[2].script.rawAnswer = Garbage(4096);
    cases[2].script.closeAfterAnswer = true;
    cases[3].name = "closes in the middle of a frame";
    cases[3].script.answer = Fault::CLOSE_MID_PAYLOAD;
    cases[3].script.answers = {"NotifyAndContinue=" + std::string(5000, 'y') + "$"};
    cases[4].name = "announces 2^31 bytes";
    cases[4].script.rawAnswer = "000002147483648abc";
    cases[5].name = "never greets";
    cases[5].script.greeting = Fault::SILENT;
    for (const Case& c : cases) server->QueueScript(c.script);

    // The runs go at once: each takes whichever script its connection meets first, and every
    // run must pass whichever that is.
    std::vector<AppRun> runs(cases.size());
    std::vector<std::unique_ptr<TempFolder>> folders;
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        folders.push_back(std::make_unique<TempFolder>());
        threads.emplace_back([&runs, &folders, i] { runs[i] = RunSpaceShooter(*folders[i]); });
    }
    for (std::thread& thread : threads) thread.join();

    EXPECT_EQ(server->AcceptedCount(), static_cast<int>(cases.size()) + 1);
    std::printf("peak memory: friendly run %ld KiB, hostile runs", baseline.peakRssKb);
    for (const AppRun& run : runs) std::printf(" %ld", run.peakRssKb);
    std::printf(" KiB\n");
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        EXPECT_EQ(runs[i].exitCode, 0) << runs[i].output;
        EXPECT_NE(
            ReadTextFile(folders[i]->Path() + "dump.json").find("\"scene\": \"SpaceShooter\""),
            std::string::npos);
        EXPECT_LE(runs[i].peakRssKb, baseline.peakRssKb + SLACK_KB)
            << "friendly run: " << baseline.peakRssKb << " KiB";
    }
    server->Stop();
}

}  // namespace
