/*
 * Condenses the store's counts into one line: the totals first, then a sentence for each known
 * game in the order of GameCodes::All().
 */
#include "tools/game-server/info_summary.h"

#include <map>

#include "tools/game-server/game_codes.h"

std::string InformationSummary(ReportStore& store, std::int64_t nowMs) {
    const std::string today = ReportStore::DayOf(nowMs);
    std::int64_t reportsToday = 0;
    std::map<std::string, std::int64_t> playersByGame;
    std::map<std::string, std::int64_t> todayByGame;
    for (const ReportStore::Counts& counts : store.CountsByGame()) {
        playersByGame[counts.game] = counts.players;
    }
    for (const ReportStore::Counts& counts : store.CountsByDay(today)) {
        // Added up rather than assigned, so that several rows for one game would all count.
        todayByGame[counts.game] += counts.reports;
        reportsToday += counts.reports;
    }
    std::string line = "Players: " + std::to_string(store.PlayerCount()) +
                       ", reports today: " + std::to_string(reportsToday) + ".";
    // Looking a game up with [] creates a 0 when it has no rows, so a game without reports still
    // gets its sentence.
    for (const std::string& game : GameCodes::All()) {
        line += " " + GameCodes::GameName(game) + " (" + game + "): " + "players " +
                std::to_string(playersByGame[game]) + ", reports today " +
                std::to_string(todayByGame[game]) + ".";
    }
    return line;
}
