// The game server under load on loopback: 100 clients, each holding 100 report conversations
// one after another (greeting, four request lines, the answer, close), 10,000 in all, against a
// fresh database. Every conversation must be answered and every report stored; a lost one
// fails the run. Counters: reports a second over the whole run, and the median and 99th
// percentile of one conversation from connect to answer. PostgreSQL runs on a throwaway
// cluster started here (fsync off, so it measures the server, not this machine's disk).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/game_server/frame_client.h"
#include "tests/game_server/postgres_cluster.h"
#include "tests/game_server/server_fixture.h"
#include "tools/game-server/report_store.h"

namespace {

constexpr int CLIENTS = 100;
constexpr int CONVERSATIONS_PER_CLIENT = 100;

using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double>& sorted, double p) {
    const std::size_t at = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1));
    return sorted[at];
}

void RunLoad(benchmark::State& state, const std::string& database) {
    for (auto _ : state) {
        state.PauseTiming();
        GameServerDef def = LoopbackDef(database);
        def.readTimeoutMs = 10000;
        def.maxConnections = 512;
        std::unique_ptr<GameServer> server = StartServer(def);
        const std::int64_t before = ReportStore(OpenDatabase(database)).ReportCount();
        std::vector<std::vector<double>> latencies(CLIENTS);
        std::atomic<int> failed{0};
        state.ResumeTiming();

        const Clock::time_point start = Clock::now();
        std::vector<std::thread> clients;
        for (int c = 0; c < CLIENTS; ++c) {
            clients.emplace_back([&, c] {
                for (int i = 0; i < CONVERSATIONS_PER_CLIENT; ++i) {
                    const std::string user = "Guest@L" + std::to_string(c * 1000 + i);
                    const Clock::time_point begin = Clock::now();
                    std::optional<std::string> answer;
                    try {
                        answer = FrameClient::Conversation(
                            server->TcpPort(), {"GamePlaySendMessageG4", ShooterHeader(user),
                                                "LevelStart", "Music True Sounds True"});
                    } catch (const std::exception&) {
                    }
                    if (answer != "OK") ++failed;
                    latencies[static_cast<std::size_t>(c)].push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
                }
            });
        }
        for (std::thread& client : clients) client.join();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

        state.PauseTiming();
        server->Stop();
        const std::int64_t stored = ReportStore(OpenDatabase(database)).ReportCount() - before;
        std::vector<double> all;
        for (const auto& client : latencies) all.insert(all.end(), client.begin(), client.end());
        std::sort(all.begin(), all.end());
        const int total = CLIENTS * CONVERSATIONS_PER_CLIENT;
        state.counters["reports_per_s"] = static_cast<double>(total) / seconds;
        state.counters["p50_ms"] = Percentile(all, 0.50);
        state.counters["p99_ms"] = Percentile(all, 0.99);
        state.counters["unanswered"] = failed.load();
        state.counters["lost"] = static_cast<double>(total - stored);
        if (failed > 0 || stored != total) {
            state.SkipWithError("reports were lost or left unanswered");
        }
        state.ResumeTiming();
    }
}

void BM_ReportConversationsSqlite(benchmark::State& state) {
    TempDir dir;
    RunLoad(state, dir.File("load.db"));
}

void BM_ReportConversationsPostgresql(benchmark::State& state) {
    PostgresCluster& cluster = PostgresCluster::Shared();
    if (!cluster.Running()) {
        state.SkipWithError(("no PostgreSQL: " + cluster.Problem()).c_str());
        for (auto _ : state) {
        }
        return;
    }
    RunLoad(state, cluster.NewDatabase());
}

BENCHMARK(BM_ReportConversationsSqlite)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ReportConversationsPostgresql)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
