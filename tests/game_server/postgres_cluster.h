// A throwaway PostgreSQL server for tests and benchmarks: a new cluster in a temporary
// folder, on a free loopback port, with trust authentication, stopped and removed when the
// process is done with it. Run as root, the cluster belongs to "nobody" (PostgreSQL refuses
// to run as root). Where it cannot start, Problem() says why and tests skip with that text.
//
//   PostgresCluster& cluster = PostgresCluster::Shared();
//   if (!cluster.Running()) GTEST_SKIP() << cluster.Problem();
//   std::string url = cluster.NewDatabase();   // postgresql://arcade@127.0.0.1:PORT/db3
#pragma once

#include <string>

#include "tests/game_server/child_process.h"
#include "tests/game_server/temp_dir.h"

class PostgresCluster {
public:
    PostgresCluster();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // One cluster per process, started on first use.
    static PostgresCluster& Shared();

    bool Running() const { return running_; }
    const std::string& Problem() const { return problem_; }
    // A URL of a new, empty database.
    std::string NewDatabase();
    // Stops the server at once (dropping every connection) and starts it again.
    bool Restart();

private:
    bool Start();
    ChildProcess::Result PgCtl(const std::vector<std::string>& args);
    std::string UrlOf(const std::string& database) const;

    TempDir dir_;
    std::string binDir_;
    std::string runAs_;
    std::string serverOptions_;
    int port_ = 0;
    int databases_ = 0;
    bool running_ = false;
    std::string problem_;
};
