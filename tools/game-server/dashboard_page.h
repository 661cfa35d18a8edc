// The operator's status page: plain HTML with its CSS inline, no script. Every text that came
// from players or operators is HTML-escaped. Figures carry a data-figure attribute naming what
// they count ("reports G4 2026-12-24", "players G3 all"), so that a test can read them back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/game-server/player_command.h"
#include "tools/game-server/report.h"
#include "tools/game-server/report_store.h"

struct DashboardData {
    std::int64_t nowMs = 0;
    std::int64_t totalReports = 0;
    std::int64_t totalPlayers = 0;
    std::vector<ReportStore::Counts> byGame;
    std::vector<ReportStore::Counts> byDay;
    std::vector<Report> latest;
    std::vector<PlayerCommand> pending;

    // The page's figures as the store has them: the last `days` days, `latestCount` reports.
    static DashboardData Gather(ReportStore& store, std::int64_t nowMs, int days = 14,
                                int latestCount = 25);
};

namespace DashboardPage {

std::string Render(const DashboardData& data);
std::string Escape(std::string_view text);

}  // namespace DashboardPage
