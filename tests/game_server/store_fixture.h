// Tests that run once on SQLite and once on PostgreSQL (a cluster the test starts itself;
// skipped with the reason where it cannot start).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/game_server/postgres_cluster.h"
#include "tests/game_server/temp_dir.h"

class StoreBackendTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "postgresql") {
            PostgresCluster& cluster = PostgresCluster::Shared();
            if (!cluster.Running()) GTEST_SKIP() << "No PostgreSQL here: " << cluster.Problem();
            target = cluster.NewDatabase();
        } else {
            target = dir.File("reports.db");
        }
    }

    TempDir dir;
    // The --db of the server under test.
    std::string target;
};

inline std::string BackendName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}

#define INSTANTIATE_FOR_BOTH_DATABASES(suite)                                             \
    INSTANTIATE_TEST_SUITE_P(Databases, suite, ::testing::Values("sqlite", "postgresql"), \
                             BackendName)
