/*
 * Turns the command line into one action. The options are first bound to local variables, then
 * parsed in one go, and the code after the parse asks which subcommand was given. Serving takes a
 * path of its own and blocks until a stop signal. The other commands open the database themselves,
 * act on it and return, without talking to a running server. Those that queue something share one
 * PlayerCommand: name and value are built first, then the target is checked, and only then is it
 * stored.
 */
#include "tools/game-server/operator_cli.h"

#include <signal.h>  // for sigwait

#include <CLI/CLI.hpp>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <stdexcept>

#include "tools/game-server/command_text.h"
#include "tools/game-server/game_codes.h"
#include "tools/game-server/game_server.h"
#include "tools/game-server/open_database.h"
#include "tools/game-server/report_store.h"
#include "tools/game-server/server_log.h"

namespace {

constexpr int STATS_DAYS = 14;
// The 64-bit literal makes the whole product 64-bit, as the millisecond times it is combined with
// are.
constexpr std::int64_t DAY_MS = 24LL * 60 * 60 * 1000;

// Whom a queued command is for.
struct Target {
    std::string user;
    std::string game;
    bool all = false;
};

// Binds the options to the caller's Target, which must live until the parse is over. Rules that
// span several options are left to CheckTarget(), because here each option is checked alone.
void AddTargetOptions(CLI::App* command, Target& target, bool gameRequired) {
    command->add_option("--user", target.user, "the player's user name, as in the reports");
    auto* game = command->add_option("--game", target.game,
                                     "G2 (pillar game), G3 (bubble shooter) or G4 (space "
                                     "shooter); without --user it needs --all");
    game->check(CLI::IsMember(GameCodes::All()));
    if (gameRequired) game->required();
    command->add_flag("--all", target.all, "every player of --game");
}

// Lets three combinations through: --user alone, --user with --game, and --all with --game. A lone
// --game G3 is refused by the second test, so that reaching every player takes an explicit --all.
// Must run before the command is queued, since an empty user name means every player from then on.
void CheckTarget(const Target& target) {
    if (!target.user.empty() && target.all) {
        throw std::invalid_argument("give either --user or --all, not both");
    }
    if (target.user.empty() && !target.all) {
        throw std::invalid_argument("give --user NAME, or --game G --all for every player");
    }
    if (target.all && target.game.empty()) {
        throw std::invalid_argument("--all needs --game: commands go to all players of a game");
    }
    // Names arrive as ASCII text on one line; any other name could never match a report.
    for (const unsigned char c : target.user) {
        // Accepts space to tilde, 0x20 to 0x7E. A tab (0x09) is refused, and so is an accented
        // letter, whose UTF-8 bytes are all 0x80 or higher. With --all the name is empty and the
        // loop does nothing.
        if (c < 0x20 || c >= 0x7F) {
            throw std::invalid_argument("the user name holds a character no report can carry");
        }
    }
}

// Gives, for example, "#7 AddLevels for every player in G2"; without a game the " in ..." part is
// left off. The number is the one "cancel" takes, so a new command must have its id from the store
// before it is described.
std::string Describe(const PlayerCommand& command) {
    std::string whom = command.ForEveryPlayer() ? "every player" : command.userName;
    if (!command.game.empty()) whom += " in " + command.game;
    return "#" + std::to_string(command.id) + " " + command.name + " for " + whom;
}

void PrintStats(ReportStore& store, std::ostream& out) {
    const std::int64_t now = ReportStore::NowMs();
    out << "Reports: " << store.ReportCount() << ", players: " << store.PlayerCount() << "\n\n";
    // left and right stay in force on the stream, but setw holds for one field only, which is why
    // it is repeated before each column.
    out << std::left << std::setw(8) << "game" << std::right << std::setw(10) << "players"
        << std::setw(10) << "reports"
        << "\n";
    for (const ReportStore::Counts& c : store.CountsByGame()) {
        out << std::left << std::setw(8) << c.game << std::right << std::setw(10) << c.players
            << std::setw(10) << c.reports << "\n";
    }
    out << "\n"
        << std::left << std::setw(12) << "day (UTC)" << std::setw(8) << "game" << std::right
        << std::setw(10) << "players" << std::setw(10) << "reports"
        << "\n";
    // Today is one of the 14 days, so the first day is 13 days back: on the 24th the table starts
    // with the 11th.
    for (const ReportStore::Counts& c :
         store.CountsByDay(ReportStore::DayOf(now - (STATS_DAYS - 1) * DAY_MS))) {
        out << std::left << std::setw(12) << c.day << std::setw(8) << c.game << std::right
            << std::setw(10) << c.players << std::setw(10) << c.reports << "\n";
    }
    out << "\nPending commands:\n";
    const std::vector<PlayerCommand> pending = store.PendingCommands();
    if (pending.empty()) out << "  none\n";
    for (const PlayerCommand& command : pending) {
        out << "  " << Describe(command) << ": " << ServerLog::Excerpt(command.value)
            << " (delivered " << command.deliveries << ")\n";
    }
}

// Writes one report a line with tabs between the fields and no heading line, in the order the
// store returns them. The player's texts go through Excerpt() instead of being printed raw.
void PrintReports(ReportStore& store, const ReportStore::ReportQuery& query, std::ostream& out) {
    for (const Report& report : store.LatestReports(query)) {
        out << report.id << '\t' << ReportStore::DayOf(report.receivedAtMs) << '\t' << report.game
            << '\t' << ServerLog::Excerpt(report.tokens.userName) << '\t'
            << ServerLog::Excerpt(report.messageCode) << '\t' << ServerLog::Excerpt(report.data)
            << '\t' << ServerLog::Excerpt(report.header, 120) << '\n';
    }
}

// Runs the server on this thread's behalf until SIGTERM or SIGINT and returns the exit status. The
// order matters: the signal mask first, then the server with its threads, then the wait.
int Serve(GameServerDef def, std::ostream& err) {
    // Blocked before any thread starts, so that every thread inherits the mask and the
    // signals wait for sigwait below.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // A client gone in mid-write is an error on that connection, never the end of the server.
    signal(SIGPIPE, SIG_IGN);
    GameServer server(def);
    try {
        // A failed start, such as a port in use, ends with status 1 before any waiting begins.
        server.Start();
    } catch (const std::exception& e) {
        err << "game-server: " << e.what() << "\n";
        return 1;
    }
    int received = 0;
    // A signal that came during Start() is still pending and is taken here at once. Waiting on an
    // ordinary thread, instead of in a signal handler, lets Stop() lock, sleep and join freely.
    // Both signals stay blocked meanwhile, so a second Ctrl-C does not cut the drain short.
    sigwait(&signals, &received);
    ServerLog::Info(std::string("Stopping on ") + (received == SIGTERM ? "SIGTERM" : "SIGINT"));
    server.Stop();
    return 0;
}

// Returns the file's non-empty lines in order. A file that cannot be opened counts as refused
// input, because the exception type decides the exit status in RunOperatorCli().
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream file(path);
    if (!file) throw std::invalid_argument("cannot read " + path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        // getline leaves the carriage return of a Windows line ending in place. It goes before the
        // emptiness test, so that a blank line of such a file is dropped too.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

}  // namespace

int RunOperatorCli(int argc, char** argv, std::ostream& out, std::ostream& err) {
    CLI::App app{
        "Arcade Four game server: stores the games' play reports and answers them with "
        "the commands operators queue."};
    // No subcommand at all is allowed and means serve; two in one call are an error.
    app.require_subcommand(0, 1);
    // Lets a subcommand pass options it does not know up to the program, so --db works before or
    // after the command's name. Subcommands take this setting over when they are created, so it
    // has to precede them.
    app.fallthrough();
    GameServerDef def = DefaultGameServerDef();
    app.add_option("--db", def.database, "SQLite file, or postgresql://user@host:port/dbname")
        ->capture_default_str();

    CLI::App* serve = app.add_subcommand("serve", "run the server (the default)");
    serve->add_option("--port", def.tcpPort, "TCP port of the games")->capture_default_str();
    serve->add_option("--http-port", def.httpPort, "port of /address and the dashboard")
        ->capture_default_str();
    serve->add_option("--bind", def.bindAddress, "address to listen on")->capture_default_str();
    serve
        ->add_option("--public-host", def.publicHost,
                     "host the address document names: where players reach this server")
        ->capture_default_str();
    serve->add_option("--max-connections", def.maxConnections, "concurrent connections")
        ->capture_default_str();
    serve
        ->add_option("--read-timeout-ms", def.readTimeoutMs,
                     "time a client has to send its request")
        ->capture_default_str();
    serve->add_option("--max-frame-bytes", def.maxFrameLength, "longest frame accepted")
        ->capture_default_str();
    serve->add_flag("--dashboard-for-anyone", def.dashboardForAnyone,
                    "serve the dashboard to every address, not only to this machine");
    bool quiet = false;
    serve->add_flag("--quiet", quiet, "log errors only");

    // The queueing subcommands all write into these same variables. That works because only one
    // subcommand can be given per call.
    Target target;
    std::string message, linkText, link;
    CLI::App* notify = app.add_subcommand("notify", "queue a notice; play goes on after OK");
    CLI::App* exitNotice =
        app.add_subcommand("exit-notice", "queue a notice whose OK ends the app");
    for (CLI::App* command : {notify, exitNotice}) {
        AddTargetOptions(command, target, false);
        command->add_option("message", message, "the text shown")->required();
        command->add_option("--link-text", linkText, "a link under the message (5+ chars)");
        command->add_option("--link", link, "the address the link opens");
    }

    std::vector<std::string> assignments;
    CLI::App* set = app.add_subcommand("set", "queue settings for the app's General section");
    AddTargetOptions(set, target, false);
    set->add_option("assignments", assignments, "KEY=VALUE ...")->required();

    std::vector<std::string> levels;
    std::string levelFile;
    CLI::App* addLevels =
        app.add_subcommand("add-levels", "queue level lines (G2, G3) or a level count (G4)");
    // The game is required here, unlike for the other commands, because the value's form depends
    // on it: level lines for G2 and G3, a count for G4.
    AddTargetOptions(addLevels, target, true);
    addLevels->add_option("levels", levels, "level lines number~type~rows, or the count");
    addLevels->add_option("--file", levelFile, "read the level lines from a file, one a line");

    std::int64_t cancelId = 0;
    CLI::App* cancel = app.add_subcommand("cancel", "withdraw a queued command");
    cancel->add_option("id", cancelId, "the command's number")->required();

    CLI::App* stats = app.add_subcommand("stats", "players and reports per game and day");

    ReportStore::ReportQuery query;
    CLI::App* reports = app.add_subcommand("reports", "the latest reports, newest first");
    reports->add_option("--game", query.game, "only this game")
        ->check(CLI::IsMember(GameCodes::All()));
    reports->add_option("--user", query.userName, "only this player");
    reports->add_option("--limit", query.limit, "how many")->capture_default_str();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A request for help also arrives as a ParseError; exit() prints the text or the message
        // and returns the matching status, 0 for help.
        return app.exit(e, out, err);
    }

    // The port and limit options belong to "serve", so a start without that word runs on their
    // defaults and can change only --db.
    if (app.get_subcommands().empty() || serve->parsed()) {
        ServerLog::SetQuiet(quiet);
        return Serve(def, err);
    }

    try {
        PlayerCommand command;
        if (notify->parsed() || exitNotice->parsed()) {
            command.name = notify->parsed() ? PlayerCommand::NOTIFY_AND_CONTINUE
                                            : PlayerCommand::NOTIFY_AND_EXIT;
            command.value = CommandText::NoticeValue(message, linkText, link);
        } else if (set->parsed()) {
            command.name = PlayerCommand::UPDATE_PARAMETERS;
            command.value = CommandText::ParametersValue(assignments);
        } else if (addLevels->parsed()) {
            if (!levelFile.empty()) {
                // Lines from the file follow those given as arguments, so both sources can be
                // combined in one command.
                for (const std::string& line : ReadLines(levelFile)) levels.push_back(line);
            }
            command.name = PlayerCommand::ADD_LEVELS;
            command.value = CommandText::LevelsValue(target.game, levels);
        }
        // Opened only after the value has been built, so an unreadable level file ends the run
        // before the database is touched.
        ReportStore store(OpenDatabase(def.database));
        // The name is set by the four queueing commands alone; when it is empty, one of cancel,
        // stats and reports was given.
        if (!command.name.empty()) {
            CheckTarget(target);
            command.userName = target.user;
            command.game = target.game;
            command.id = store.QueueCommand(command);
            out << "Queued " << Describe(command) << "\n";
        } else if (cancel->parsed()) {
            // False means that no command with this number is waiting, which the exit status 1
            // passes on to a calling script.
            if (!store.CancelCommand(cancelId)) {
                err << "game-server: no pending command #" << cancelId << "\n";
                return 1;
            }
            out << "Cancelled #" << cancelId << "\n";
        } else if (stats->parsed()) {
            PrintStats(store, out);
        } else if (reports->parsed()) {
            PrintReports(store, query, out);
        }
    } catch (const std::invalid_argument& e) {
        // Input the operator can correct gives status 2, other failures 1. This handler must stay
        // ahead of the next one, which would catch invalid_argument as well.
        err << "game-server: refused: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        err << "game-server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
