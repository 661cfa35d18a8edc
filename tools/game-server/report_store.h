// Everything the server keeps, on either database: reports, the commands operators queue, and
// which player each command has reached. The statements are written once for both databases.
//
//   ReportStore store(OpenDatabase("game-server.db"));
//   std::vector<std::string> answers = store.StoreReports(reports);   // one transaction
//   store.QueueCommand(command);
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/game-server/player_command.h"
#include "tools/game-server/report.h"
#include "tools/game-server/sql_database.h"

class ReportStore {
public:
    // Players and reports of one game, on one day ("" for all days).
    struct Counts {
        std::string day;
        std::string game;
        std::int64_t players = 0;
        std::int64_t reports = 0;
    };
    struct ReportQuery {
        // "" for any.
        std::string game;
        std::string userName;
        int limit = 20;
    };

    // Creates the tables when they are missing.
    explicit ReportStore(std::unique_ptr<SqlDatabase> database);

    // Stores the reports and answers each with its player's pending commands, all in one
    // transaction: either every report is stored and every delivery recorded, or nothing.
    // Sets each report's id.
    std::vector<std::string> StoreReports(std::vector<Report>& reports);

    // Returns the new command's id.
    std::int64_t QueueCommand(const PlayerCommand& command);
    // False when no pending command has that id.
    bool CancelCommand(std::int64_t id);
    // Not yet delivered to their player, or meant for every player and not cancelled.
    std::vector<PlayerCommand> PendingCommands();

    std::vector<Counts> CountsByDay(const std::string& sinceDay);
    std::vector<Counts> CountsByGame();
    std::vector<Report> LatestReports(const ReportQuery& query);
    std::int64_t ReportCount();
    // Distinct user names over all games.
    std::int64_t PlayerCount();

    // "2026-12-24": the day of a receive time, in UTC.
    static std::string DayOf(std::int64_t epochMs);
    static std::int64_t NowMs();

private:
    void CreateSchema();
    void PrepareStatements();
    std::string AnswerFor(const Report& report);

    std::unique_ptr<SqlDatabase> db_;
};
