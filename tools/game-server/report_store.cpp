// Statement texts are shared by SQLite and PostgreSQL: standard SQL, numbered parameters, and
// CAST where PostgreSQL could not otherwise tell a parameter's type.
#include "tools/game-server/report_store.h"

#include <chrono>
#include <ctime>

#include "tools/game-server/answer_line.h"

namespace {

// Runs at each start, so each statement has to tolerate what already exists; changing a column
// here does not alter a table that is already there. {ID} stands for the database's own id column
// type. The order matters: deliveries refers to commands, and the indexes need reports. The
// primary key of deliveries is what limits a command to one delivery per user name.
const char* const SCHEMA[] = {
    "CREATE TABLE IF NOT EXISTS reports ("
    " id {ID},"
    " received_at_ms BIGINT NOT NULL,"
    " received_day TEXT NOT NULL,"
    " game TEXT NOT NULL,"
    " version TEXT,"
    " run_counter BIGINT,"
    " user_name TEXT,"
    " level BIGINT,"
    " diamonds BIGINT,"
    " highest_level_won BIGINT,"
    " culture TEXT,"
    " message_code TEXT NOT NULL,"
    " data TEXT NOT NULL,"
    " header TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS reports_by_day ON reports (received_day, game)",
    "CREATE INDEX IF NOT EXISTS reports_by_user ON reports (user_name)",
    "CREATE TABLE IF NOT EXISTS commands ("
    " id {ID},"
    " created_at_ms BIGINT NOT NULL,"
    " game TEXT,"
    " user_name TEXT,"
    " name TEXT NOT NULL,"
    " value TEXT NOT NULL,"
    " cancelled INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS deliveries ("
    " command_id BIGINT NOT NULL REFERENCES commands (id),"
    " user_name TEXT NOT NULL,"
    " report_id BIGINT NOT NULL,"
    " delivered_at_ms BIGINT NOT NULL,"
    " PRIMARY KEY (command_id, user_name))",
};

// The name is the key that Run is called with.
struct Statement {
    const char* name;
    const char* sql;
};

// Rows are read back by position, so the order of the selected columns must match CommandFrom,
// CountsFrom and LatestReports. A NULL game or user_name in commands matches any game or player.
// The RETURNING clauses on insert_delivery and cancel_command tell the caller whether a row was
// really written: a conflict or an unmatched id gives no row instead of an error.
const Statement STATEMENTS[] = {
    {"insert_report",
     "INSERT INTO reports (received_at_ms, received_day, game, version, run_counter, user_name,"
     " level, diamonds, highest_level_won, culture, message_code, data, header)"
     " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13) RETURNING id"},
    {"pending_for",
     "SELECT c.id, c.created_at_ms, c.game, c.user_name, c.name, c.value FROM commands c"
     " WHERE c.cancelled = 0 AND (c.game IS NULL OR c.game = CAST(?1 AS TEXT))"
     " AND (c.user_name IS NULL OR c.user_name = CAST(?2 AS TEXT)) AND NOT EXISTS"
     " (SELECT 1 FROM deliveries d WHERE d.command_id = c.id AND d.user_name = CAST(?2 AS TEXT))"
     " ORDER BY c.id"},
    {"insert_delivery",
     "INSERT INTO deliveries (command_id, user_name, report_id, delivered_at_ms)"
     " VALUES (?1, ?2, ?3, ?4) ON CONFLICT DO NOTHING RETURNING command_id"},
    {"insert_command",
     "INSERT INTO commands (created_at_ms, game, user_name, name, value)"
     " VALUES (?1, ?2, ?3, ?4, ?5) RETURNING id"},
    {"cancel_command",
     "UPDATE commands SET cancelled = 1 WHERE id = ?1 AND cancelled = 0 RETURNING id"},
    {"pending_all",
     "SELECT c.id, c.created_at_ms, c.game, c.user_name, c.name, c.value,"
     " (SELECT COUNT(*) FROM deliveries d WHERE d.command_id = c.id) FROM commands c"
     " WHERE c.cancelled = 0 AND (c.user_name IS NULL OR NOT EXISTS"
     " (SELECT 1 FROM deliveries d WHERE d.command_id = c.id)) ORDER BY c.id"},
    {"counts_by_day",
     "SELECT received_day, game, COUNT(DISTINCT user_name), COUNT(*) FROM reports"
     " WHERE received_day >= CAST(?1 AS TEXT) GROUP BY received_day, game"
     " ORDER BY received_day DESC, game"},
    {"counts_by_game",
     "SELECT game, COUNT(DISTINCT user_name), COUNT(*) FROM reports GROUP BY game ORDER BY game"},
    {"latest_reports",
     "SELECT id, received_at_ms, game, header, version, run_counter, user_name, level, diamonds,"
     " highest_level_won, culture, message_code, data FROM reports"
     " WHERE (CAST(?1 AS TEXT) IS NULL OR game = CAST(?1 AS TEXT))"
     " AND (CAST(?2 AS TEXT) IS NULL OR user_name = CAST(?2 AS TEXT))"
     " ORDER BY id DESC LIMIT ?3"},
    {"report_count", "SELECT COUNT(*) FROM reports"},
    {"player_count", "SELECT COUNT(DISTINCT user_name) FROM reports"},
};

// Empty text becomes NULL, and the statements depend on it: in commands it means any game or
// player, in latest_reports it switches that filter off, and in reports it keeps a missing user
// name out of COUNT(DISTINCT user_name).
SqlValue TextOrNull(const std::string& text) {
    if (text.empty()) return std::monostate{};
    return text;
}

SqlValue NumberOrNull(const std::optional<std::int64_t>& number) {
    if (!number) return std::monostate{};
    return *number;
}

std::string Text(const std::optional<std::string>& field) { return field.value_or(""); }

// A NULL field counts as 0; use OptionalNumber where the difference between missing and 0 must
// survive.
std::int64_t Number(const std::optional<std::string>& field) {
    return field ? std::stoll(*field) : 0;
}

std::optional<std::int64_t> OptionalNumber(const std::optional<std::string>& field) {
    if (!field) return std::nullopt;
    return std::stoll(*field);
}

// Reads the rows of both pending_for and pending_all. They share the first six columns; only
// pending_all has a seventh, the number of deliveries, so without it the field keeps its default.
PlayerCommand CommandFrom(const SqlRow& row) {
    PlayerCommand command;
    command.id = Number(row[0]);
    command.createdAtMs = Number(row[1]);
    command.game = Text(row[2]);
    command.userName = Text(row[3]);
    command.name = Text(row[4]);
    command.value = Text(row[5]);
    if (row.size() > 6) command.deliveries = Number(row[6]);
    return command;
}

// With a day the columns are day, game, players, reports at 0 to 3; without one, game moves to 0
// and the others follow, which is why the index runs along.
std::vector<ReportStore::Counts> CountsFrom(const std::vector<SqlRow>& rows, bool withDay) {
    std::vector<ReportStore::Counts> counts;
    for (const SqlRow& row : rows) {
        std::size_t c = 0;
        ReportStore::Counts entry;
        if (withDay) entry.day = Text(row[c++]);
        entry.game = Text(row[c++]);
        entry.players = Number(row[c++]);
        entry.reports = Number(row[c]);
        counts.push_back(entry);
    }
    return counts;
}

}  // namespace

// The tables must exist before the statements are prepared, since preparing checks the names of
// tables and columns.
ReportStore::ReportStore(std::unique_ptr<SqlDatabase> database) : db_(std::move(database)) {
    CreateSchema();
    PrepareStatements();
}

void ReportStore::CreateSchema() {
    for (const char* statement : SCHEMA) {
        std::string sql = statement;
        // The 4 below is the length of "{ID}". Each search starts again at the front, so a column
        // type that itself contained "{ID}" would keep this loop running forever.
        for (std::size_t at = sql.find("{ID}"); at != std::string::npos; at = sql.find("{ID}")) {
            sql.replace(at, 4, db_->IdColumnType());
        }
        db_->Execute(sql);
    }
}

void ReportStore::PrepareStatements() {
    for (const Statement& statement : STATEMENTS) db_->Prepare(statement.name, statement.sql);
}

// Needs the transaction of StoreReports and a report whose id is already set, because each
// delivery records that id. AnswerLine::For is called twice: first on all pending commands to
// choose which ids go out, then on those whose delivery was recorded here, to build the line. A
// pending command that was not chosen gets no delivery row and is found again at the player's next
// report. Deliveries are keyed by user name without the game, so a command for any game reaches a
// name once over all games.
std::string ReportStore::AnswerFor(const Report& report) {
    const std::string& user = report.tokens.userName;
    // Without a name there is nothing to record a delivery under, so even commands meant for every
    // player are held back.
    if (user.empty()) return AnswerLine::NOTHING_TO_DO;
    std::vector<PlayerCommand> pending;
    for (const SqlRow& row : db_->Run("pending_for", {report.game, user})) {
        pending.push_back(CommandFrom(row));
    }
    std::vector<PlayerCommand> delivered;
    for (const std::int64_t id : AnswerLine::For(pending).commandIds) {
        // Another server on the same database may have delivered it a moment ago.
        if (db_->Run("insert_delivery", {id, user, report.id, report.receivedAtMs}).empty()) {
            continue;
        }
        for (const PlayerCommand& command : pending) {
            if (command.id == id) delivered.push_back(command);
        }
    }
    return AnswerLine::For(delivered).line;
}

// The answers are in the order of the reports, one for each, and callers match them by index. They
// may be sent only after this returns, since until the commit neither the reports nor the
// deliveries are lasting.
std::vector<std::string> ReportStore::StoreReports(std::vector<Report>& reports) {
    std::vector<std::string> answers;
    db_->Begin();
    try {
        for (Report& report : reports) {
            const ReportHeader& t = report.tokens;
            const std::vector<SqlRow> rows = db_->Run(
                "insert_report",
                {report.receivedAtMs, DayOf(report.receivedAtMs), report.game,
                 TextOrNull(t.version), NumberOrNull(t.runCounter), TextOrNull(t.userName),
                 NumberOrNull(t.level), NumberOrNull(t.diamonds), NumberOrNull(t.highestLevelWon),
                 TextOrNull(t.culture), report.messageCode, report.data, report.header});
            // Must come before AnswerFor, which writes this id into the deliveries.
            report.id = Number(rows.at(0).at(0));
            // Answering inside the loop lets a later report of the same player see the deliveries
            // of an earlier one. If one player has two reports in the batch and one command
            // pending, a command sent with the first is not sent again with the second.
            answers.push_back(AnswerFor(report));
        }
        db_->Commit();
    } catch (...) {
        try {
            db_->Rollback();
        } catch (const SqlError&) {
            // The transaction is gone already; the first error is the one to report.
        }
        // Ids already set stay in `reports` although their rows were rolled back; storing the
        // reports again overwrites them.
        throw;
    }
    return answers;
}

// There is no Begin here, so the single insert commits by itself. The creation time is taken now,
// and the one in `command` is ignored, as are its id and deliveries.
std::int64_t ReportStore::QueueCommand(const PlayerCommand& command) {
    const std::vector<SqlRow> rows =
        db_->Run("insert_command", {NowMs(), TextOrNull(command.game), TextOrNull(command.userName),
                                    command.name, command.value});
    return Number(rows.at(0).at(0));
}

// The update touches only a row not yet cancelled, so cancelling the same id twice gives true and
// then false. Earlier deliveries play no part and stay recorded.
bool ReportStore::CancelCommand(std::int64_t id) {
    return !db_->Run("cancel_command", {id}).empty();
}

std::vector<PlayerCommand> ReportStore::PendingCommands() {
    std::vector<PlayerCommand> commands;
    for (const SqlRow& row : db_->Run("pending_all", {})) commands.push_back(CommandFrom(row));
    return commands;
}

// Days are compared as text, which works because year-month-day with leading zeros sorts by date:
// "2026-09-30" comes before "2026-10-01".
std::vector<ReportStore::Counts> ReportStore::CountsByDay(const std::string& sinceDay) {
    return CountsFrom(db_->Run("counts_by_day", {sinceDay}), true);
}

std::vector<ReportStore::Counts> ReportStore::CountsByGame() {
    return CountsFrom(db_->Run("counts_by_game", {}), false);
}

// Newest first by id. The limit is widened because SqlValue holds its numbers as 64-bit integers.
std::vector<Report> ReportStore::LatestReports(const ReportQuery& query) {
    std::vector<Report> reports;
    for (const SqlRow& row :
         db_->Run("latest_reports", {TextOrNull(query.game), TextOrNull(query.userName),
                                     static_cast<std::int64_t>(query.limit)})) {
        Report report;
        report.id = Number(row[0]);
        report.receivedAtMs = Number(row[1]);
        report.game = Text(row[2]);
        report.header = Text(row[3]);
        // There is no column for `parsed`. A line that did not parse has its version stored as
        // NULL, so a version that is present stands for a parsed header.
        report.tokens.parsed = row[4].has_value();
        report.tokens.version = Text(row[4]);
        report.tokens.runCounter = OptionalNumber(row[5]);
        report.tokens.userName = Text(row[6]);
        report.tokens.level = OptionalNumber(row[7]);
        report.tokens.diamonds = OptionalNumber(row[8]);
        report.tokens.highestLevelWon = OptionalNumber(row[9]);
        report.tokens.culture = Text(row[10]);
        report.messageCode = Text(row[11]);
        report.data = Text(row[12]);
        reports.push_back(std::move(report));
    }
    return reports;
}

// COUNT without GROUP BY gives exactly one row even on an empty table, so this is 0 there and
// at(0) finds its row.
std::int64_t ReportStore::ReportCount() { return Number(db_->Run("report_count", {}).at(0).at(0)); }

std::int64_t ReportStore::PlayerCount() { return Number(db_->Run("player_count", {}).at(0).at(0)); }

// Whole days in UTC, whatever the server's time zone: 86399999 is still "1970-01-01" and 86400000
// is "1970-01-02". The text is stored as received_day, so another format would break the grouping
// and comparing of days.
std::string ReportStore::DayOf(std::int64_t epochMs) {
    const std::time_t seconds = static_cast<std::time_t>(epochMs / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &utc);
    return day;
}

// The system clock is used because these times are stored and turned into calendar days, which a
// steady clock could not give.
std::int64_t ReportStore::NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
