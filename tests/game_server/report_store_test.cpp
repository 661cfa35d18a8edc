// The store on both databases: reports with their tokens, figures, and which commands each
// player's answers carry.
#include "tools/game-server/report_store.h"

#include <gtest/gtest.h>

#include "tests/game_server/store_fixture.h"
#include "tools/game-server/open_database.h"

namespace {

// Each Open call builds a new store on the same target, so a test can drop one store and read its
// data back through another. The target comes from the base class's SetUp, which gives the test
// either its own SQLite file or a new PostgreSQL database.
class ReportStoreTest : public StoreBackendTest {
protected:
    ReportStore Open() { return ReportStore(OpenDatabase(target)); }

    // The tokens are parsed from the header text, not set by hand, so a test that changes the
    // header must parse it again. Dropping the first letter of the game gives the scene number:
    // "G4" ends the header with "GamePlay4".
    static Report MakeReport(const std::string& game, const std::string& user,
                             const std::string& code = "LevelStart",
                             const std::string& data = "Music True Sounds True") {
        Report report;
        report.receivedAtMs = ReportStore::NowMs();
        report.game = game;
        report.header =
            "Version 1.0.15 Count 2 " + user + " 3 0 120 2 0 10000 en-US GamePlay" + game.substr(1);
        report.tokens = ReportHeader::Parse(game, report.header);
        report.messageCode = code;
        report.data = data;
        return report;
    }

    // The answer to one report of `user` in `game`.
    static std::string AnswerTo(ReportStore& store, const std::string& game,
                                const std::string& user) {
        // Every call stores one more report, and commands put into the answer count as delivered,
        // so repeating the same call can give a different answer.
        std::vector<Report> reports = {MakeReport(game, user)};
        return store.StoreReports(reports).at(0);
    }

    static PlayerCommand Command(const std::string& game, const std::string& user,
                                 const std::string& name, const std::string& value) {
        PlayerCommand command;
        command.game = game;
        command.userName = user;
        command.name = name;
        command.value = value;
        return command;
    }
};

TEST_P(ReportStoreTest, KeepsEveryReportWithItsTokensAcrossAReopen) {
    // The quote and the SQL after it must come back unchanged as data; if they were run as part of
    // a statement, the reports table would be gone.
    const std::string hostile = "'); DROP TABLE reports; -- <script>\"x\"</script>";
    {
        // The inner scope destroys this store before the next Open, so the later checks read what
        // reached the database.
        ReportStore store = Open();
        std::vector<Report> reports = {MakeReport("G4", "Guest@AAAAA"),
                                       MakeReport("G4", "Guest@BBBBB", "LevelCompleted", "NoData"),
                                       MakeReport("G3", "Guest@AAAAA", "LevelFailed", hostile)};
        reports.push_back(MakeReport("G2", "x"));
        reports.back().header = "not a header";
        // Without this second parse the report would keep the tokens of the good header and "x"
        // would count as a third player.
        reports.back().tokens = ReportHeader::Parse("G2", reports.back().header);
        const std::vector<std::string> answers = store.StoreReports(reports);
        EXPECT_EQ(answers, std::vector<std::string>(4, "OK"));
        // StoreReports writes the new ids back into the caller's reports, rising in the order of
        // the vector.
        EXPECT_LT(reports[0].id, reports[1].id);
    }
    ReportStore store = Open();
    EXPECT_EQ(store.ReportCount(), 4);
    // Guest@AAAAA reported from both G4 and G3 but counts once.
    EXPECT_EQ(store.PlayerCount(), 2);  // the unparsed header names nobody

    // Empty game and user strings filter nothing, and 10 is the limit. The newest report comes
    // first, so the G2 report stored last is at 0 and the first G4 report at 3.
    const std::vector<Report> latest = store.LatestReports({"", "", 10});
    ASSERT_EQ(latest.size(), 4u);
    EXPECT_EQ(latest[0].header, "not a header");
    EXPECT_FALSE(latest[0].tokens.level.has_value());
    EXPECT_EQ(latest[1].data, hostile);
    const Report& first = latest[3];
    EXPECT_EQ(first.game, "G4");
    EXPECT_EQ(first.tokens.version, "1.0.15");
    EXPECT_EQ(first.tokens.runCounter, 2);
    EXPECT_EQ(first.tokens.userName, "Guest@AAAAA");
    EXPECT_EQ(first.tokens.level, 3);
    EXPECT_EQ(first.tokens.diamonds, 120);
    EXPECT_EQ(first.tokens.highestLevelWon, 2);
    EXPECT_EQ(first.tokens.culture, "en-US");
    EXPECT_EQ(first.messageCode, "LevelStart");
    EXPECT_EQ(store.LatestReports({"G4", "Guest@BBBBB", 10}).size(), 1u);

    const std::string today = ReportStore::DayOf(ReportStore::NowMs());
    const std::vector<ReportStore::Counts> byDay = store.CountsByDay(today);
    // One row for each game with reports that day: G2, G3, then G4 at index 2.
    ASSERT_EQ(byDay.size(), 3u);
    EXPECT_EQ(byDay[2].game, "G4");
    EXPECT_EQ(byDay[2].day, today);
    EXPECT_EQ(byDay[2].players, 2);
    EXPECT_EQ(byDay[2].reports, 2);
}

TEST_P(ReportStoreTest, CommandsReachEachPlayerOnceAndInOrder) {
    ReportStore store = Open();
    const std::string ann = "Guest@ANNAA";
    // An empty game lets the command reach the player in whichever game reports first; an empty
    // user, as further down, addresses every player of the game.
    const std::int64_t first = store.QueueCommand(Command("", ann, "NotifyAndContinue", "First$"));
    store.QueueCommand(Command("", ann, "UpdateParameters", "A<<<1"));
    store.QueueCommand(Command("", ann, "NotifyAndContinue", "Second$"));
    store.QueueCommand(Command("G4", "", "UpdateParameters", "B<<<2"));
    store.QueueCommand(Command("G3", ann, "AddLevels", "1~Basic~r^r"));
    const std::int64_t cancelled =
        store.QueueCommand(Command("G4", "", "NotifyAndExit", "Withdrawn$"));
    EXPECT_TRUE(store.CancelCommand(cancelled));
    // A second cancel finds nothing left to withdraw and says so.
    EXPECT_FALSE(store.CancelCommand(cancelled));
    // Six were queued and one was cancelled.
    EXPECT_EQ(store.PendingCommands().size(), 5u);

    // Ann in the space shooter: her own commands and the game's, oldest first, one kind each.
    EXPECT_EQ(AnswerTo(store, "G4", ann), "NotifyAndContinue=First$;UpdateParameters=A<<<1");
    // An answer carries at most one command of each name, so Second$ waited behind First$ and
    // B<<<2 behind the older A<<<1.
    EXPECT_EQ(AnswerTo(store, "G4", ann), "NotifyAndContinue=Second$;UpdateParameters=B<<<2");
    EXPECT_EQ(AnswerTo(store, "G4", ann), "OK");
    // The level lines were for her bubble shooter only.
    EXPECT_EQ(AnswerTo(store, "G3", ann), "AddLevels=1~Basic~r^r");
    // Ann's commands without a game were used up by her G4 answers, so they do not come again
    // here.
    EXPECT_EQ(AnswerTo(store, "G3", ann), "OK");

    // Every other space shooter player gets the game's command once, bubble players never.
    EXPECT_EQ(AnswerTo(store, "G4", "Guest@BOBBB"), "UpdateParameters=B<<<2");
    EXPECT_EQ(AnswerTo(store, "G4", "Guest@BOBBB"), "OK");
    EXPECT_EQ(AnswerTo(store, "G3", "Guest@CARLA"), "OK");

    // What stays pending: only the command for every space shooter player.
    const std::vector<PlayerCommand> pending = store.PendingCommands();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_TRUE(pending[0].ForEveryPlayer());
    // The two deliveries are Ann's and Bob's; a command for a whole game stays queued after each
    // one, for players yet to report.
    EXPECT_EQ(pending[0].deliveries, 2);
    EXPECT_GT(pending[0].id, first);
}

INSTANTIATE_FOR_BOTH_DATABASES(ReportStoreTest);

}  // namespace
