/*
 * Collects counts, recent reports and pending commands from the report store and turns them into
 * one HTML page with its style sheet inline. Gather does all the reading of the store; Render and
 * the section helpers work only from the DashboardData they are handed, so drawing a page needs no
 * store. Text values reach the page through Cell or Figure, which escape them, while integers and
 * formatted times may be written directly. A new section should follow the same split.
 */
#include "tools/game-server/dashboard_page.h"

#include <ctime>

#include "tools/game-server/game_codes.h"

namespace {

constexpr std::int64_t DAY_MS = 24LL * 60 * 60 * 1000;

const char* const STYLE =
    "body{font-family:system-ui,sans-serif;margin:2em;color:#1d2330;background:#f4f6fa}"
    "h1{font-size:1.6em;margin:0 0 .2em}h2{font-size:1.15em;margin:1.6em 0 .5em}"
    "p.meta{color:#5a6375;margin:0}"
    "table{border-collapse:collapse;background:#fff;box-shadow:0 1px 3px #0002;min-width:30em}"
    "th,td{padding:.35em .8em;border-bottom:1px solid #e3e7ee;text-align:left}"
    "th{background:#2c3e63;color:#fff;font-weight:600}"
    "td.n{text-align:right;font-variant-numeric:tabular-nums}"
    "td.data{max-width:28em;overflow-wrap:anywhere;font-family:monospace}"
    ".cards{display:flex;gap:1em;flex-wrap:wrap}"
    ".card{background:#fff;padding:.8em 1.2em;box-shadow:0 1px 3px #0002;min-width:10em}"
    ".card b{display:block;font-size:1.8em}";

// Shows whole seconds in UTC, dropping the milliseconds: 1500 gives "1970-01-01 00:00:01".
// gmtime_r fills the local struct instead of the shared buffer that gmtime uses.
std::string Time(std::int64_t epochMs) {
    const std::time_t seconds = static_cast<std::time_t>(epochMs / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}

// The text is escaped but cssClass is not, so pass only literals for the class.
std::string Cell(const std::string& text, const char* cssClass = nullptr) {
    std::string out = "<td";
    if (cssClass) out += std::string(" class=\"") + cssClass + "\"";
    return out + ">" + DashboardPage::Escape(text) + "</td>";
}

// The data-figure key identifies a number independently of its place in the table. Counts are
// keyed by measure, game and day, with "all" where nothing is narrowed down, as in "reports G4
// all"; deliveries are keyed by command id instead.
std::string Figure(std::int64_t value, const std::string& name) {
    return "<td class=\"n\" data-figure=\"" + DashboardPage::Escape(name) + "\">" +
           std::to_string(value) + "</td>";
}

// A missing value leaves the cell empty, which keeps it distinct from a reported 0.
std::string Number(const std::optional<std::int64_t>& value) {
    return value ? std::to_string(*value) : "";
}

// The pending figure is the size of the same list that Pending draws, so the card and the table
// rows agree.
std::string Cards(const DashboardData& data) {
    return "<div class=\"cards\"><div class=\"card\"><b data-figure=\"reports all all\">" +
           std::to_string(data.totalReports) +
           "</b>reports</div><div class=\"card\"><b data-figure=\"players all all\">" +
           std::to_string(data.totalPlayers) +
           "</b>players</div><div class=\"card\"><b data-figure=\"pending all all\">" +
           std::to_string(data.pending.size()) + "</b>pending commands</div></div>";
}

std::string ByGame(const DashboardData& data) {
    std::string html =
        "<h2>By game</h2><table><tr><th>Game</th><th>Players</th>"
        "<th>Reports</th></tr>";
    for (const ReportStore::Counts& counts : data.byGame) {
        html += "<tr>" + Cell(GameCodes::GameName(counts.game) + " (" + counts.game + ")") +
                Figure(counts.players, "players " + counts.game + " all") +
                Figure(counts.reports, "reports " + counts.game + " all") + "</tr>";
    }
    return html + "</table>";
}

std::string ByDay(const DashboardData& data) {
    std::string html =
        "<h2>By day (UTC)</h2><table><tr><th>Day</th><th>Game</th>"
        "<th>Players</th><th>Reports</th></tr>";
    for (const ReportStore::Counts& counts : data.byDay) {
        // Both figures of a row share this ending. The game is part of it because one day can have
        // a row for several games.
        const std::string key = counts.game + " " + counts.day;
        html += "<tr>" + Cell(counts.day) + Cell(GameCodes::GameName(counts.game)) +
                Figure(counts.players, "players " + key) +
                Figure(counts.reports, "reports " + key) + "</tr>";
    }
    return html + "</table>";
}

// Level, diamonds and highest level won are optional, so they go through Number and Cell; they get
// the right-aligned class but no data-figure key.
std::string Latest(const DashboardData& data) {
    std::string html =
        "<h2>Latest reports</h2><table><tr><th>#</th><th>Received (UTC)</th><th>Game</th>"
        "<th>Player</th><th>Version</th><th>Level</th><th>Diamonds</th><th>Won</th>"
        "<th>Culture</th><th>Message</th><th>Data</th></tr>";
    for (const Report& report : data.latest) {
        const ReportHeader& t = report.tokens;
        html += "<tr data-report=\"" + std::to_string(report.id) + "\">" +
                Cell(std::to_string(report.id)) + Cell(Time(report.receivedAtMs)) +
                Cell(report.game) + Cell(t.userName) + Cell(t.version) +
                Cell(Number(t.level), "n") + Cell(Number(t.diamonds), "n") +
                Cell(Number(t.highestLevelWon), "n") + Cell(t.culture) + Cell(report.messageCode) +
                Cell(report.data, "data") + "</tr>";
    }
    return html + "</table>";
}

std::string Pending(const DashboardData& data) {
    std::string html =
        "<h2>Pending commands</h2><table><tr><th>#</th><th>Queued (UTC)</th><th>For</th>"
        "<th>Game</th><th>Command</th><th>Value</th><th>Delivered</th></tr>";
    for (const PlayerCommand& command : data.pending) {
        // An empty game means the command is not tied to one game and is shown as "any".
        html += "<tr>" + Cell(std::to_string(command.id)) + Cell(Time(command.createdAtMs)) +
                Cell(command.ForEveryPlayer() ? "every player" : command.userName) +
                Cell(command.game.empty() ? "any" : command.game) + Cell(command.name) +
                Cell(command.value, "data") +
                Figure(command.deliveries, "deliveries " + std::to_string(command.id)) + "</tr>";
    }
    return html + "</table>";
}

}  // namespace

// The caller supplies the time, so the "As of" line and the start of the day table come from the
// same instant.
DashboardData DashboardData::Gather(ReportStore& store, std::int64_t nowMs, int days,
                                    int latestCount) {
    DashboardData data;
    data.nowMs = nowMs;
    data.totalReports = store.ReportCount();
    data.totalPlayers = store.PlayerCount();
    data.byGame = store.CountsByGame();
    // Today counts as one of the days, so the window starts days - 1 days back: 7 reaches back 6
    // days and 1 covers today alone. DAY_MS makes the product 64-bit; for 30 days it is
    // 2,505,600,000, more than a 32-bit int can hold.
    data.byDay = store.CountsByDay(ReportStore::DayOf(nowMs - (days - 1) * DAY_MS));
    data.latest = store.LatestReports({"", "", latestCount});
    data.pending = store.PendingCommands();
    return data;
}

namespace DashboardPage {

// Works in a single pass over the input, so the "&" that begins an entity it has just written is
// not escaped again. Quotes are replaced as well because Figure places the result inside a quoted
// attribute. Other bytes pass through unchanged, so UTF-8 text stays intact and matches the
// charset Render declares.
std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// STYLE is wrapped in std::string because a literal and a char pointer cannot be added; from there
// on the chain joins strings.
std::string Render(const DashboardData& data) {
    return "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width\">"
           "<title>Arcade Four game server</title><style>" +
           std::string(STYLE) + "</style></head><body><h1>Arcade Four game server</h1>" +
           "<p class=\"meta\">As of " + Time(data.nowMs) + " UTC</p>" + Cards(data) + ByGame(data) +
           ByDay(data) + Latest(data) + Pending(data) + "</body></html>";
}

}  // namespace DashboardPage
