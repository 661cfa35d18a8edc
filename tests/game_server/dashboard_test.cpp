// The dashboard as a browser shows it: headless Chromium renders the page, and the figures in
// its document match the database; what players sent shows as text, never as markup.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>

#include "tests/game_server/child_process.h"
#include "tests/game_server/frame_client.h"
#include "tests/game_server/server_fixture.h"
#include "tools/game-server/report_store.h"

namespace {

const char* const CHROMIUM = "/usr/bin/chromium";

// Shared by the run that dumps the document and the one that takes the screenshot; the caller
// appends the mode and the address. The profile lies in the test's own directory, so the result
// does not depend on a browser profile already on the machine.
std::vector<std::string> BrowserArgs(const TempDir& dir) {
    std::vector<std::string> args = {CHROMIUM,
                                     "--headless",
                                     "--disable-gpu",
                                     "--disable-quic",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--window-size=1280,1400",
                                     "--user-data-dir=" + dir.File("profile")};
    // Chromium's sandbox cannot start as root.
    if (geteuid() == 0) args.push_back("--no-sandbox");
    return args;
}

// Collects the numbers the page marks with data-figure, whose key is made of kind, game and day:
// data-figure="reports G4 all">3< becomes "reports G4 all" = 3. The digits must fill the element
// directly, so a figure shown as "1,234" or wrapped in another tag would be missed. If a key
// occurs twice, the last one counts.
std::map<std::string, std::int64_t> FiguresOf(const std::string& dom) {
    std::map<std::string, std::int64_t> figures;
    static const std::regex figure(R"re(data-figure="([^"]+)">(\d+)<)re");
    for (auto it = std::sregex_iterator(dom.begin(), dom.end(), figure);
         it != std::sregex_iterator(); ++it) {
        figures[(*it)[1]] = std::stoll((*it)[2]);
    }
    return figures;
}

// Reports enter over the game's TCP port, the expected figures are read straight from the
// database, and the page is fetched over HTTP, so the whole path from player to browser is
// compared with the stored data.
TEST(Dashboard, ChromiumShowsTheFiguresOfTheDatabase) {
    if (!std::filesystem::exists(CHROMIUM)) GTEST_SKIP() << "No Chromium at " << CHROMIUM;
    TempDir dir;
    const GameServerDef def = LoopbackDef(dir.File("reports.db"));
    std::unique_ptr<GameServer> server = StartServer(def);
    const std::string hostileUser = "<img src=x onerror=alert(1)>";
    const std::string hostileData = "<script>alert('data')</script>";
    struct Sent {
        int game;
        std::string user;
        std::string data;
    };
    // Gives G4 three reports from two players and G3 two reports from two players. Guest@AAAAA
    // plays both games, and the last entry carries markup in its name as well as its data.
    const std::vector<Sent> sent = {{4, "Guest@AAAAA", "Music True Sounds True"},
                                    {4, "Guest@BBBBB", "NoData"},
                                    {4, "Guest@AAAAA", "NoData"},
                                    {3, "Guest@AAAAA", "NoData"},
                                    {3, hostileUser, hostileData}};
    for (const Sent& s : sent) {
        ASSERT_EQ(FrameClient::Conversation(
                      server->TcpPort(), {"GamePlaySendMessageG" + std::to_string(s.game),
                                          ShooterHeader(s.user, 2, s.game), "LevelStart", s.data}),
                  "OK");
    }
    // Queued only after the reports are in: a waiting command could take the place of the plain
    // "OK" expected above, and handing it out could leave nothing pending for the page to show.
    ReportStore store(OpenDatabase(def.database));
    PlayerCommand command;
    command.game = "G3";
    command.name = PlayerCommand::NOTIFY_AND_CONTINUE;
    command.value = "<b>Bold</b> offer$";
    store.QueueCommand(command);

    const std::string url = "http://127.0.0.1:" + std::to_string(server->HttpPort()) + "/";
    std::vector<std::string> dump = BrowserArgs(dir);
    dump.insert(dump.end(), {"--dump-dom", url});
    const ChildProcess::Result page = ChildProcess::Run(dump, std::chrono::seconds(60));
    ASSERT_EQ(page.exitCode, 0) << page.output.substr(0, 2000);

    const std::map<std::string, std::int64_t> figures = FiguresOf(page.output);
    // at() throws for a figure the page does not show, so a missing one fails the test instead of
    // reading as zero.
    EXPECT_EQ(figures.at("reports all all"), store.ReportCount());
    EXPECT_EQ(figures.at("players all all"), store.PlayerCount());
    EXPECT_EQ(figures.at("pending all all"), 1);
    std::int64_t shownReports = 0;
    for (const ReportStore::Counts& c : store.CountsByGame()) {
        EXPECT_EQ(figures.at("players " + c.game + " all"), c.players) << c.game;
        EXPECT_EQ(figures.at("reports " + c.game + " all"), c.reports) << c.game;
        shownReports += c.reports;
    }
    for (const ReportStore::Counts& c : store.CountsByDay("0000-00-00")) {
        // The same kinds of figure as above, with the day in the key where the totals have "all".
        EXPECT_EQ(figures.at("players " + c.game + " " + c.day), c.players);
        EXPECT_EQ(figures.at("reports " + c.game + " " + c.day), c.reports);
    }
    // Fixed numbers guard against the page and the database agreeing on wrong or empty counts: 3 +
    // 2 = 5 reports.
    EXPECT_EQ(shownReports, 5);
    EXPECT_EQ(figures.at("reports G4 all"), 3);
    EXPECT_EQ(figures.at("players G3 all"), 2);

    // Markup from players and operators arrives as text: no element came of it.
    EXPECT_EQ(page.output.find("<script"), std::string::npos);
    EXPECT_EQ(page.output.find("<img"), std::string::npos);
    EXPECT_EQ(page.output.find("<b>Bold"), std::string::npos);
    // The dumped document writes '<' and '>' in text as entities but leaves quotes as they are,
    // hence the plain quotes around data.
    EXPECT_NE(page.output.find("&lt;script&gt;alert('data')&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(page.output.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);

    // A second browser run with the same profile; the first has ended by then, because Run returns
    // only after waiting for it.
    std::vector<std::string> shot = BrowserArgs(dir);
    shot.insert(shot.end(), {"--screenshot=" + dir.File("dashboard.png"), url});
    const ChildProcess::Result screenshot = ChildProcess::Run(shot, std::chrono::seconds(60));
    ASSERT_EQ(screenshot.exitCode, 0) << screenshot.output.substr(0, 2000);
    // Checked first because file_size throws when the file does not exist.
    ASSERT_TRUE(std::filesystem::exists(dir.File("dashboard.png")));
    // A rendered page of tables, not a blank frame.
    EXPECT_GT(std::filesystem::file_size(dir.File("dashboard.png")), 20000u);
}

}  // namespace
