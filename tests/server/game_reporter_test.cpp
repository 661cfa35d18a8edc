// Play reports and server commands over loopback with the test game server: the lines of a
// report for each game, every command of an answer, the per-code switches, user names, the
// information request, answers that outlive their scene, and the report-thread registry.
#include "server/game_reporter.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "foundation/atomic_file.h"
#include "levels/level_manager.h"
#include "server/report_threads.h"
#include "tests/server/server_link_fixture.h"

namespace {

using Def = GameReporter::GameDef;

// This is longer than the 5 seconds for which a responder below may hold back its answer, so
// waiting for the report threads can outlast it.
constexpr std::chrono::seconds THREAD_WAIT{10};

// Report threads and the level table belong to the process and not to one test, so this fixture
// resets them around each test on top of the loopback server of its base.
class GameReporterTest : public ServerLinkTest {
protected:
    void SetUp() override {
        ServerLinkTest::SetUp();
        ReportThreads::ResetForTests();
        LevelManager::ResetForTests();
    }
    void TearDown() override {
        // Report threads use the settings, the level table and the test server, so they must have
        // ended before those are taken down. The base is torn down last for the same reason.
        EXPECT_TRUE(ReportThreads::WaitAll(THREAD_WAIT)) << "a report thread is still running";
        LevelManager::ResetForTests();
        ServerLinkTest::TearDown();
    }

    // The lines of conversation `index`, once it has ended.
    std::vector<std::string> Conversation(int index) {
        EXPECT_TRUE(server.WaitForConversations(index + 1, WAIT));
        auto conversations = server.Conversations();
        // If the wait above timed out the index could lie past the end, so an empty list is
        // returned and the caller's size check fails.
        return index < static_cast<int>(conversations.size()) ? conversations[index]
                                                              : std::vector<std::string>{};
    }

    std::string Setting(const std::string& key) { return AppSettings::GetValue(key); }

    void MakeSuperUser() {
        // The temporary stream closes at the end of the statement, so the marker file is complete
        // when this returns.
        std::ofstream(Utils::GetLocalAppFolder() + Utils::SUPER_USER_MARKER) << "on";
    }
};

Def PillarDef() {
    return GameReporter::PillarGameDef(
        [] { return GameReporter::PillarLevelStartData("Golf", 0.3f, 1.0f); });
}

}  // namespace

// The three games differ in the request line, header tokens 9, 10 and 13 and the level-start
// data; the rest of a report is the same.
TEST_F(GameReporterTest, EachGameSendsItsRequestHeaderAndLevelStartData) {
    struct Case {
        std::string name;
        Def def;
        std::string request;
        std::string header;
        std::string levelStartData;
    };
    // Counting from 1, the stored level 12 is token 6 of the header and the 250 diamonds are token
    // 8. The stored 11 is token 9 for the two shooters but token 10 for the pillar game, which has
    // 1 before it. The pillar header ends with a blank because its token 13 is empty.
    const std::vector<Case> cases = {
        {"space shooter", GameReporter::SpaceShooterDef(), "GamePlaySendMessageG4",
         "Version 1.0.15.15 Count 8 Ann@X1 12 0 250 11 0 10000 de-AT GamePlay4",
         "Music True Sounds False"},
        {"bubble shooter", GameReporter::BubbleShooterDef(), "GamePlaySendMessageG3",
         "Version 1.0.15.15 Count 8 Ann@X1 12 0 250 11 0 10000 de-AT GamePlay3",
         "Music True Sounds False"},
        // The pillar game counts its starts itself, so "RunCounter" stays at 7.
        {"pillar game", PillarDef(), "GamePlaySendMessageG2",
         "Version 1.0.15.15 Count 7 Ann@X1 12 0 250 1 11 10000 de-AT ",
         "BallModel Golf BallSize 0.300000 BallSpeed 1.000000 Music True Sounds False"},
    };
    harness.GetPlatform().cultureName = "de-AT";
    int conversation = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings are written again for every row, since the scene start of a shooter raises
        // "RunCounter" from 7 to 8 in the store.
        AppSettings::SetValue("RunCounter", "7");
        AppSettings::SetValue("CurrentLevel", "12");
        AppSettings::SetValue("DiamondsCount", "250");
        AppSettings::SetValue("HighiestLevelWon", "11");
        AppSettings::SetValue("UserName", "Ann@X1");
        // With the two switches set differently, a report that mixed up music and sounds would not
        // match.
        AppSettings::SetValue("Sounds", false);

        GameReporter reporter(c.def);
        reporter.SceneStart();
        reporter.SendLevelStart();
        // Each row makes two conversations, so the number runs on across the rows. Waiting for the
        // first before the second is sent fixes their order.
        std::vector<std::string> lines = Conversation(conversation++);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0], c.request);
        EXPECT_EQ(lines[1], c.header);
        EXPECT_EQ(lines[2], "LevelStart");
        EXPECT_EQ(lines[3], c.levelStartData);

        // A report without data carries "NoData".
        reporter.ServerSend("UserClickedRetryLevel");
        lines = Conversation(conversation++);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[2], "UserClickedRetryLevel");
        EXPECT_EQ(lines[3], "NoData");
        // Nothing may still be in flight when the next row rewrites the settings that reports are
        // built from.
        ASSERT_TRUE(ReportThreads::WaitAll(THREAD_WAIT));
    }
}

TEST_F(GameReporterTest, SceneStartCountsRunsOncePerController) {
    AppSettings::SetValue("RunCounter", "3");
    GameReporter reporter(GameReporter::BubbleShooterDef());
    // Before the scene start the count is -1. The first call takes the stored 3 to 4, and the
    // second call on the same reporter leaves it there.
    EXPECT_EQ(reporter.runCounter, -1);
    reporter.SceneStart();
    reporter.SceneStart();
    EXPECT_EQ(reporter.runCounter, 4);
    EXPECT_EQ(Setting("RunCounter"), "4");
    EXPECT_EQ(reporter.appVersion, "1.0.15");
    EXPECT_EQ(reporter.cultureName, "en-US");

    GameReporter nextScene(GameReporter::BubbleShooterDef());
    nextScene.SceneStart();
    EXPECT_EQ(nextScene.runCounter, 5);

    GameReporter pillar(PillarDef());
    pillar.SceneStart();
    // The pillar reporter neither counts nor stores anything, so its own field stays at -1 and the
    // store keeps the 5 of the scene before.
    EXPECT_EQ(pillar.runCounter, -1);
    EXPECT_EQ(Setting("RunCounter"), "5");
}

// A start (or a retry) waits for no rewrite of the settings: a stored name is not written
// again, and the run count and a fresh install's guest name go to the settings' writer
// thread. They reach the disk all the same.
TEST_F(GameReporterTest, SceneStartsWaitForNoSettingsWrite) {
    for (const bool freshInstall : {false, true}) {
        SCOPED_TRACE(freshInstall ? "fresh install" : "name stored");
        AppSettings::SetValue("UserName", freshInstall ? "" : "Ann@X1");
        AppSettings::SetValue("RunCounter", "3");
        std::atomic<int> callerWrites{0};
        // The hook may be called on any thread that writes a file, so the id of this thread is
        // captured to count only its own writes. It is installed after the settings above were
        // prepared, which keeps their writes out of the count. Returning NONE lets each write go
        // ahead.
        AtomicFile::SetFaultHookForTests([&callerWrites, caller = std::this_thread::get_id()](
                                             AtomicFile::Stage stage, const std::string&) {
            if (stage == AtomicFile::Stage::TEMP_OPENED && std::this_thread::get_id() == caller)
                ++callerWrites;
            return AtomicFile::Fault::NONE;
        });
        std::string name;
        for (const Def& def : {GameReporter::SpaceShooterDef(), GameReporter::BubbleShooterDef()}) {
            GameReporter reporter(def);
            reporter.SceneStart();
            // The first reporter fixes the expected name; the second must find the same one, even
            // though on a fresh install it may not have reached the disk yet.
            if (name.empty()) name = reporter.userName;
            EXPECT_EQ(reporter.userName, name);
        }
        // The hook refers to a local counter, so it is removed before that goes out of scope, and
        // before Flush, whose writes are not part of the claim.
        AtomicFile::SetFaultHookForTests({});
        EXPECT_EQ(callerWrites.load(), 0);
        AppSettings::Flush();
        // Dropping the values held in memory after the flush means that the checks below read what
        // is in the file. Two scene starts took the count from 3 to 5.
        AppSettings::ResetForTests();
        EXPECT_EQ(Setting("RunCounter"), "5");
        EXPECT_EQ(Setting("UserName"), freshInstall ? name : "Ann@X1");
    }
}

// One answer per case, carried out by a real report over loopback.
struct AnswerCase {
    std::string name;
    std::string answer;
    Def def;
    // Checks what the answer did; `reporter` is the one that sent the report.
    std::function<void(GameReporter& reporter, engine::Harness& harness)> check;
    // True for answers whose handling throws, which ends the report with a failure line in the
    // log.
    bool logsFailure = false;
};

// GoogleTest finds this by argument lookup and prints the name of a failing case instead of the
// raw bytes of the struct.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

// The fixture is an ordinary one, so the parameter comes in through the interface class beside it.
class AnswerTest : public GameReporterTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTest, CommandTakesEffect) {
    const AnswerCase& c = GetParam();
    // Known starting values let a case tell a setting that was changed from one that was left
    // alone: "Ok" expects 300 again, and a failed AddLevels expects 10000.
    AppSettings::SetValue("LevelCount", "10000");
    AppSettings::SetValue("AdsShowFrequency", "300");
    server.QueueAnswer(c.answer);
    GameReporter reporter(c.def);
    reporter.SceneStart();
    harness.ClearLog();

    // Called directly, this runs the whole conversation on the test's own thread, so the effects
    // of the answer are complete when it returns.
    reporter.ServerSendThread("LevelCompleted", "NoData");

    ASSERT_TRUE(server.WaitForConversations(1, WAIT));
    // Comparing with the flag checks both ways: a case that should fail must log the line, and
    // every other case must not.
    EXPECT_EQ(
        harness.LogContains("Failed to send message to server: LevelCompleted with exception: "),
        c.logsFailure);
    c.check(reporter, harness);
}

namespace {

// The signature is that of AnswerCase::check, so a case can name this function directly.
void ExpectNoNotice(GameReporter& reporter, engine::Harness&) {
    EXPECT_FALSE(reporter.HasMsgBoxInfo());
}

// A notice with `message`, OK only and the default captions, and the given link.
auto ExpectNotice(std::string message, std::string linkText = "", std::string linkUrl = "",
                  bool exits = false) {
    // The checker is stored in a case and runs long after this function has returned, so it
    // captures its arguments by value.
    return [=](GameReporter& reporter, engine::Harness& harness) {
        std::shared_ptr<MsgBoxInfo> info = reporter.PopMsgBoxInfo();
        ASSERT_NE(info, nullptr);
        // Taking the notice empties the slot, so the same notice cannot be shown twice.
        EXPECT_FALSE(reporter.HasMsgBoxInfo());
        EXPECT_EQ(info->msg, message);
        EXPECT_TRUE(info->bntOK);
        EXPECT_FALSE(info->btnCancel);
        EXPECT_EQ(info->okText, "OK");
        EXPECT_EQ(info->hyperlinkText, linkText);
        EXPECT_EQ(info->hyperlinkUrl, linkUrl);
        // This stops the checker when the callback is missing, since calling an empty
        // std::function throws.
        ASSERT_EQ(static_cast<bool>(info->methodOnOK), exits);
        if (exits) {
            EXPECT_EQ(info->methodOnOK(""), "");
            // The callback asks the harness platform to quit and does not end the process, so the
            // test can go on and look at the request.
            EXPECT_TRUE(harness.GetPlatform().QuitRequested());
        }
    };
}

// In the last part of a level line "|" separates rows and "^" separates cells. In LEVEL_B the
// second cell of the second row is therefore "R", which the AddLevels case reads as
// cells.at(1).at(1).
const std::string LEVEL_A = "9001~Basic~R^G^B|-^Y^-";
const std::string LEVEL_B = "9002~Basic~B^B^B|-^R^-";

std::vector<AnswerCase> AnswerCases() {
    // Commands of an answer are separated by ";" and each is a key, "=" and a value. The text,
    // link caption and address of a notice each count only when a "$" closes them. A caption needs
    // at least 5 characters: "Shop!" shows a link, "Shop" shows none.
    const Def bubbles = GameReporter::BubbleShooterDef();
    const Def space = GameReporter::SpaceShooterDef();
    return {
        {"Ok", "OK", bubbles,
         [](GameReporter& r, engine::Harness& h) {
             ExpectNoNotice(r, h);
             EXPECT_EQ(AppSettings::GetValue("AdsShowFrequency"), "300");
         }},
        {"UnknownCommand", "SomethingNew=42", bubbles, ExpectNoNotice},
        {"NotifyAndContinue", "NotifyAndContinue=Welcome back$", bubbles,
         ExpectNotice("Welcome back")},
        {"NoticeWithoutDollarHasNoText", "NotifyAndContinue=Welcome back", bubbles,
         ExpectNotice("")},
        {"NoticeWithLink", "NotifyAndContinue=New levels!$Visit us$https://example.org/new$",
         bubbles, ExpectNotice("New levels!", "Visit us", "https://example.org/new")},
        {"LinkTextOfFiveCharacters", "NotifyAndContinue=Hi$Shop!$https://example.org$", bubbles,
         ExpectNotice("Hi", "Shop!", "https://example.org")},
        {"LinkTextOfFourCharactersShowsNoLink", "NotifyAndContinue=Hi$Shop$https://example.org$",
         bubbles, ExpectNotice("Hi")},
        {"LinkWithoutClosingDollarHasNoAddress",
         "NotifyAndContinue=Hi$Visit us$https://example.org", bubbles,
         ExpectNotice("Hi", "Visit us", "")},
        {"NotifyAndExit", "NotifyAndExit=Please update the app$", space,
         ExpectNotice("Please update the app", "", "", true)},
        {"LaterNoticeReplacesEarlier", "NotifyAndContinue=First$;NotifyAndExit=Second$", bubbles,
         ExpectNotice("Second", "", "", true)},
        {"UpdateParameters",
         "UpdateParameters=AdsShowFrequency<<<120$DiamondsPerTool<<<15$NoSeparator$ "
         "Trimmed<<<7 $A<<<1<<<2$",
         bubbles,
         [](GameReporter& r, engine::Harness& h) {
             // Blanks around an item are trimmed, so " Trimmed<<<7 " stores "7". An item must
             // split at "<<<" into exactly two parts: "NoSeparator" gives one and "A<<<1<<<2"
             // gives three, so both are skipped without stopping the others.
             ExpectNoNotice(r, h);
             EXPECT_EQ(AppSettings::GetValueInt("AdsShowFrequency", 0), 120);
             EXPECT_EQ(Utils::DiamondsPerTool(), 15);
             EXPECT_EQ(AppSettings::GetValue("Trimmed"), "7");
             EXPECT_EQ(AppSettings::GetValue("NoSeparator"), "");
             EXPECT_EQ(AppSettings::GetValue("A"), "");
         }},
        {"AddLevelsAppendsLevelLines", "AddLevels=" + LEVEL_A + "\n" + LEVEL_B, bubbles,
         [](GameReporter&, engine::Harness&) {
             LevelManager levels;
             const std::string extra = levels.ReadAllExtraLevels();
             EXPECT_NE(extra.find(LEVEL_A + "\n" + LEVEL_B), std::string::npos) << extra;
             // Levels are numbered from 1, so the number of the last level equals the count, and
             // the two new ones are count - 1 and count. The guard keeps count - 1 from falling
             // below 1.
             const int count = levels.LevelCount();
             ASSERT_GE(count, 2);
             EXPECT_EQ(levels.GetLevelDef(count - 1)->cells.at(0).at(0), "R");
             EXPECT_EQ(levels.GetLevelDef(count)->cells.at(1).at(1), "R");
             EXPECT_EQ(levels.GetLevelDef(count)->cells.at(0).at(0), "B");
         }},
        {"AddLevelsInTheSpaceShooterSetsTheLevelCount", "AddLevels=250", space,
         [](GameReporter&, engine::Harness&) {
             // The same command means something else for this game: its value is a number that
             // replaces "LevelCount", and no level lines are involved.
             EXPECT_EQ(AppSettings::GetValue("LevelCount"), "250");
         }},
        {"AddLevelsWithABadNumberEndsTheReport", "AddLevels=many", space,
         [](GameReporter&, engine::Harness&) {
             // "many" does not parse as a number. The report ends with a logged failure before
             // anything is stored, so the old count stays.
             EXPECT_EQ(AppSettings::GetValue("LevelCount"), "10000");
         },
         true},
        // Commands before the repeated key have taken effect, none after it.
        {"RepeatedKeyStopsAtTheRepetition",
         "UpdateParameters=Before<<<1;NotifyAndContinue=Shown$;UpdateParameters=After<<<2;"
         "AddLevels=77",
         space,
         [](GameReporter& r, engine::Harness& h) {
             // The second "UpdateParameters" is the repetition. The first one and the notice
             // between them have been carried out by then, while "After" and the level count of 77
             // are never reached.
             EXPECT_EQ(AppSettings::GetValue("Before"), "1");
             EXPECT_EQ(AppSettings::GetValue("After"), "");
             EXPECT_EQ(AppSettings::GetValue("LevelCount"), "10000");
             ExpectNotice("Shown")(r, h);
         },
         true},
    };
}

}  // namespace

// GoogleTest builds the test names from the case names, so these must be unique and may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Commands, AnswerTest, ::testing::ValuesIn(AnswerCases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(GameReporterTest, AnEmptyAnswerDoesNothing) {
    server.QueueAnswer("");
    GameReporter reporter(GameReporter::BubbleShooterDef());
    // This reporter has had no SceneStart, and the report is still sent and its empty answer
    // accepted.
    reporter.ServerSendThread("LevelFailed", "NoData");
    EXPECT_FALSE(reporter.HasMsgBoxInfo());
    EXPECT_FALSE(harness.LogContains("Failed to send message"));
}

TEST_F(GameReporterTest, ServerSendSwitchStopsOnlyItsCode) {
    // The key of a switch is "ServerSend_" followed by the code of the report.
    AppSettings::SetValue("ServerSend_LevelStart", false);
    GameReporter reporter(GameReporter::BubbleShooterDef());
    reporter.SceneStart();
    reporter.SendLevelStart();
    reporter.ServerSend("LevelCompleted");
    // A report sent despite the switch could arrive late, so all report threads must end before
    // the conversations are counted.
    ASSERT_TRUE(ReportThreads::WaitAll(THREAD_WAIT));
    ASSERT_TRUE(server.WaitForConversations(1, WAIT));
    EXPECT_EQ(server.AcceptedCount(), 1);
    ASSERT_EQ(server.Conversations().at(0).size(), 4u);
    EXPECT_EQ(server.Conversations()[0][2], "LevelCompleted");

    // Switched back on (any letter case of "true"), the code is sent again.
    AppSettings::SetValue("ServerSend_LevelStart", "true");
    reporter.SendLevelStart();
    // at() throws when the conversation did not arrive, because the helper then returns an empty
    // list; operator[] would read past its end.
    EXPECT_EQ(Conversation(1).at(2), "LevelStart");
}

TEST_F(GameReporterTest, AFreshInstallGetsAGuestNameThatEveryReportRepeats) {
    // The rest makes sense only if no name is stored, so the test stops here otherwise.
    ASSERT_EQ(Setting("UserName"), "");
    GameReporter reporter(GameReporter::BubbleShooterDef());
    reporter.SceneStart();
    const std::string name = reporter.userName;
    EXPECT_TRUE(std::regex_match(name, std::regex("Guest@[A-Z]{5}"))) << name;
    EXPECT_EQ(Setting("UserName"), name);
    // The short form is the part before "@", without the five random-looking capitals that follow
    // it.
    EXPECT_EQ(reporter.ShortenUserName(), "Guest");

    reporter.SendLevelStart();
    reporter.ServerSend("LevelCompleted");
    GameReporter nextScene(GameReporter::BubbleShooterDef());
    nextScene.SceneStart();
    EXPECT_EQ(nextScene.userName, name);
    ASSERT_TRUE(ReportThreads::WaitAll(THREAD_WAIT));
    nextScene.ServerSendThread("LevelStart", "NoData");

    ASSERT_TRUE(server.WaitForConversations(3, WAIT));
    for (const auto& lines : server.Conversations()) {
        ASSERT_EQ(lines.size(), 4u);
        // Counting from 0, the tokens are "Version", the version, "Count", the count and then the
        // name, so the name is token 4.
        const std::vector<std::string> tokens = Utils::Split(lines[1], " ");
        ASSERT_GE(tokens.size(), 5u);
        EXPECT_EQ(tokens[4], name);
    }
}

TEST_F(GameReporterTest, SetUserNameStoresOnlyAChange) {
    GameReporter reporter(GameReporter::SpaceShooterDef());
    reporter.SetUserName("Zoe@77");
    EXPECT_EQ(Setting("UserName"), "Zoe@77");
    // The store is changed behind the reporter's back, so a second write of the same name would
    // show as "Zoe@77" coming back.
    AppSettings::SetValue("UserName", "Other@1");
    reporter.SetUserName("Zoe@77");  // unchanged: the store is left alone
    EXPECT_EQ(Setting("UserName"), "Other@1");
    EXPECT_EQ(reporter.GetUserName(), "Zoe@77");
}

TEST_F(GameReporterTest, NoServerMeansOneLogLine) {
    server.Stop();
    GameReporter reporter(GameReporter::SpaceShooterDef());
    reporter.ServerSendThread("LevelCompleted", "NoData");
    // A failed connect has its own message, different from the one for a conversation that broke
    // off, and no exception leaves the call.
    EXPECT_TRUE(harness.LogContains("Failed to contact server: MakeConnection"));
    EXPECT_FALSE(reporter.HasMsgBoxInfo());
}

TEST_F(GameReporterTest, ABrokenAnswerIsLoggedWithItsCode) {
    TestGameServer::Script script;
    script.answer = TestGameServer::Fault::CLOSE_MID_PAYLOAD;
    // The answer breaks off inside its payload. A notice must not be built from the part that did
    // arrive.
    script.answers = {"NotifyAndContinue=Never shown$"};
    server.QueueScript(script);
    GameReporter reporter(GameReporter::BubbleShooterDef());
    reporter.ServerSendThread("UserRating", "4");
    EXPECT_TRUE(
        harness.LogContains("Failed to send message to server: UserRating with "
                            "exception: " +
                            ServerOps::READ_END_OF_STREAM));
    EXPECT_FALSE(reporter.HasMsgBoxInfo());
}

TEST_F(GameReporterTest, InformationRequestShowsTheAnswerInSuperUserMode) {
    GameReporter reporter(GameReporter::BubbleShooterDef());
    reporter.GetServerInfo();  // not a super-user: nothing is asked
    ASSERT_TRUE(ReportThreads::WaitAll(THREAD_WAIT));
    EXPECT_EQ(server.AcceptedCount(), 0);

    // The marker appears while the reporter already exists and the next request goes out, so the
    // mode is looked up at each call and not kept from the first one.
    MakeSuperUser();
    server.QueueAnswer("Players 12 Levels 3400");
    reporter.GetServerInfo();
    ASSERT_TRUE(ReportThreads::WaitAll(THREAD_WAIT));
    // The refused call made no connection, so this conversation is number 0. The request has two
    // lines, not the four of a report.
    EXPECT_EQ(Conversation(0), (std::vector<std::string>{"GamePlayDumpLevelsG3", "Counters"}));
    std::shared_ptr<MsgBoxInfo> info = reporter.PopMsgBoxInfo();
    ASSERT_NE(info, nullptr);
    // The answer is shown as it stands. Unlike a notice command it has no key and needs no "$" at
    // its end.
    EXPECT_EQ(info->msg, "Players 12 Levels 3400");
    EXPECT_TRUE(info->bntOK);
    EXPECT_FALSE(info->btnCancel);
    EXPECT_TRUE(info->hyperlinkText.empty());
}

TEST_F(GameReporterTest, AFailedInformationRequestIsLoggedAndShowsNothing) {
    TestGameServer::Script script;
    script.answer = TestGameServer::Fault::CLOSE_AT_ONCE;
    server.QueueScript(script);
    GameReporter reporter(PillarDef());
    // Called directly, this runs on the test's thread and skips the super-user check of
    // GetServerInfo: no marker was made in this test, yet the server is asked.
    reporter.GetServerInfoBackground();
    EXPECT_TRUE(harness.LogContains("Failed to get the server information with exception: " +
                                    ServerOps::READ_END_OF_STREAM));
    EXPECT_FALSE(reporter.HasMsgBoxInfo());

    // The two failures log similar text, so the log is emptied to tie the second message to the
    // second call.
    harness.ClearLog();
    server.Stop();
    reporter.GetServerInfoBackground();
    EXPECT_TRUE(harness.LogContains("Failed to get the server information: MakeConnection"));
    EXPECT_FALSE(reporter.HasMsgBoxInfo());
}

namespace {

// A scene controller that owns a reporter, as the games' controllers do.
class ReportingController : public engine::ComponentOf<ReportingController> {
public:
    // Held by value, the reporter is destroyed with its controller when the scene is unloaded. It
    // is public so that the test can reach its slot.
    GameReporter reporter{GameReporter::BubbleShooterDef()};
};

}  // namespace

// The answer comes after the scene that sent the report has been unloaded: it lands in the
// slot, which the report thread keeps alive, and nothing crashes.
TEST_F(GameReporterTest, ANoticeAfterItsSceneWasUnloadedLandsInALiveSlot) {
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    server.SetResponder([released](const std::vector<std::string>&) {
        // The answer is held back until the test releases it, and for 5 seconds at most.
        released.wait_for(std::chrono::seconds(5));
        // The last parameter of a list needs no closing "$", whereas the text of a notice would be
        // lost without one.
        return std::vector<std::string>{"NotifyAndContinue=Too late$;UpdateParameters=Late<<<1"};
    });
    engine::Engine& engine = harness.GetEngine();
    engine.RegisterScene("Reporting", [](engine::Scene&) {
        engine::CreateObject("Main")->AddComponent<ReportingController>();
    });
    engine.RegisterScene("Next", [](engine::Scene&) { engine::CreateObject("Other"); });
    ASSERT_TRUE(harness.LoadScene("Reporting"));
    auto* controller = harness.Find("Main")->GetComponent<ReportingController>();
    // A weak pointer watches the slot without keeping it alive. It must be taken now, as the
    // controller is gone after the next scene has loaded.
    std::weak_ptr<MsgBoxSlot> slot = controller->reporter.msgBoxInfo;
    controller->reporter.ServerSend("LevelCompleted");
    // All four lines of the report have arrived, so its thread is waiting for the answer while the
    // scene changes.
    ASSERT_TRUE(server.WaitForLines(4, WAIT));

    ASSERT_TRUE(harness.LoadScene("Next"));
    harness.StepFrames(2);
    EXPECT_EQ(harness.Find("Main"), nullptr);
    EXPECT_FALSE(slot.expired()) << "the report thread holds the slot";

    release->set_value();
    ASSERT_TRUE(ReportThreads::WaitAll(THREAD_WAIT));
    // The parameters of the late answer are stored although the reporter no longer exists.
    EXPECT_EQ(AppSettings::GetValue("Late"), "1");
    EXPECT_FALSE(harness.LogContains("Failed to send message"));
    // The report thread held the last reference to the slot, so its end frees the slot together
    // with the unread notice.
    EXPECT_TRUE(slot.expired()) << "nobody is left to show the notice";
}

TEST_F(GameReporterTest, SeveralReportsMayBeInFlightAtOnce) {
    GameReporter reporter(GameReporter::BubbleShooterDef());
    reporter.SceneStart();
    // Six reports are more than may run at once but fewer than the 12 the registry takes when
    // nothing finishes, so some may wait and none is dropped.
    for (int i = 0; i < 6; ++i) reporter.ServerSend("UserRating", std::to_string(i));
    ASSERT_TRUE(ReportThreads::WaitAll(THREAD_WAIT));
    ASSERT_TRUE(server.WaitForConversations(6, WAIT));
    std::vector<std::string> ratings;
    for (const auto& lines : server.Conversations()) ratings.push_back(lines.at(3));
    // The threads reach the server in any order, so the ratings are sorted before they are
    // compared.
    std::sort(ratings.begin(), ratings.end());
    EXPECT_EQ(ratings, (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
}

// Keys and values the settings file cannot hold are refused, so the keys after them stay in
// the General section across a restart; the whole list costs one rewrite of the file.
TEST_F(GameReporterTest, UpdateParametersKeepsTheFileSoundAndSavesOnce) {
    GameReporter reporter(GameReporter::SpaceShooterDef());
    int renames = 0;
    AtomicFile::SetFaultHookForTests([&renames](AtomicFile::Stage stage, const std::string&) {
        // A rewrite is counted when its file has been renamed into place, so the number is that of
        // finished saves.
        if (stage == AtomicFile::Stage::RENAMED) ++renames;
        return AtomicFile::Fault::NONE;
    });
    // (No value of an answer can hold "=", so the separator cannot arrive this way.)
    std::string items = "[Evil<<<1$CurrentLevel<<<5$[General]<<<x$Blanks<<<   $";
    for (int i = 0; i < 500; ++i)
        items += "P" + std::to_string(i) + "<<<" + std::to_string(i) + "$";
    // The answer is handed over directly, with no conversation. All its items are applied as one
    // batch, which is why 504 of them cost a single save.
    reporter.AnalyzeServerResult("UpdateParameters=" + items);
    AtomicFile::SetFaultHookForTests({});
    EXPECT_EQ(renames, 1);
    EXPECT_TRUE(harness.LogContains("refused the key \"[Evil\""));
    EXPECT_TRUE(harness.LogContains("refused the key \"[General]\""));

    // Reading starts again from the file here. Had "[Evil" been written, a reader could take it
    // for the start of a section and lose the keys behind it, so "CurrentLevel" and the last of
    // the 500 items are checked.
    AppSettings::ResetForTests();
    EXPECT_EQ(Utils::CurrentLevel(), 5);
    EXPECT_EQ(AppSettings::GetValue("P499"), "499");
    EXPECT_EQ(AppSettings::GetValue("Blanks"), "");  // trimmed as an item, then stored empty
    EXPECT_EQ(AppSettings::appSetting().GetAllText().find("[Evil"), std::string::npos);
}

// ---- The thread registry ----

TEST(ReportThreadsTest, ThreadsCarryTheirNames) {
    ReportThreads::ResetForTests();
    struct Case {
        std::string name;
        std::string seen;
    };
    std::vector<Case> cases = {
        {GameReporter::SEND_THREAD_NAME, "ServerSend"},
        // The system keeps 15 characters of a thread's name.
        {GameReporter::INFO_THREAD_NAME, "GetServerInfoBa"},
    };
    for (Case& c : cases) {
        // The string is shared with the thread, so it stays valid even if a failed assertion
        // leaves this scope first.
        auto seen = std::make_shared<std::string>();
        ASSERT_TRUE(ReportThreads::Start(c.name, [seen] {
            char buffer[32] = {};
            pthread_getname_np(pthread_self(), buffer, sizeof buffer);
            *seen = buffer;
        }));
        // The wait also orders the thread's write of the name before the read below.
        ASSERT_TRUE(ReportThreads::WaitAll(THREAD_WAIT));
        EXPECT_EQ(*seen, c.seen);
    }
}

TEST(ReportThreadsTest, ShutdownWaitsForRunningReportsAndRefusesNewOnes) {
    ReportThreads::ResetForTests();
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    ASSERT_TRUE(ReportThreads::Start("ServerSend", [released] { released.wait(); }));
    EXPECT_EQ(ReportThreads::Running(), 1);

    // Still running after the grace: left detached, and the caller is told.
    EXPECT_FALSE(ReportThreads::Shutdown(std::chrono::milliseconds(50)));
    bool ran = false;
    // A shutdown that timed out still closes the registry. The refused function is never run,
    // which makes its reference to a local variable harmless.
    EXPECT_FALSE(ReportThreads::Start("ServerSend", [&ran] { ran = true; }));

    release->set_value();
    // Shutdown may be called again: with the report released it now finds everything ended and
    // returns true.
    EXPECT_TRUE(ReportThreads::Shutdown(THREAD_WAIT));
    EXPECT_EQ(ReportThreads::Running(), 0);
    EXPECT_FALSE(ran);
    // The registry stays closed until it is reset; only then is a new report taken.
    ReportThreads::ResetForTests();
    EXPECT_TRUE(ReportThreads::Start("ServerSend", [] {}));
    EXPECT_TRUE(ReportThreads::WaitAll(THREAD_WAIT));
}

// A stalling server must not pile up threads: a few run, a few wait, the rest are dropped
// with a log line, and Start never blocks the caller.
TEST(ReportThreadsTest, ReportsPastTheCapWaitOrAreDropped) {
    ReportThreads::ResetForTests();
    engine::Harness harness;
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    auto ran = std::make_shared<std::atomic<int>>(0);
    int accepted = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 40; ++i) {
        // No report can finish before the release, so a Start that waited for a free thread would
        // hang in this loop.
        if (ReportThreads::Start("ServerSend", [released, ran] {
                released.wait();
                ++*ran;
            })) {
            ++accepted;
        }
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_LE(ReportThreads::Running(), 4);
    // Of the 40 reports 12 are taken. At most 4 of them run, so at least 8 are waiting, and the
    // other 28 are refused with Start returning false.
    EXPECT_EQ(accepted, 12);
    EXPECT_TRUE(harness.LogContains("report is dropped"));
    release->set_value();
    ASSERT_TRUE(ReportThreads::WaitAll(THREAD_WAIT));
    // Reports that had to wait are carried out too once the running ones end; being taken is a
    // promise to run.
    EXPECT_EQ(ran->load(), accepted);
}

TEST(ReportThreadsTest, AnExceptionInAReportIsLogged) {
    ReportThreads::ResetForTests();
    engine::Harness harness;
    // An exception that left a thread's function would end the process. The registry catches it
    // and logs the thread's name with the text of the exception.
    ASSERT_TRUE(ReportThreads::Start("ServerSend", [] { throw std::runtime_error("boom"); }));
    ASSERT_TRUE(ReportThreads::WaitAll(THREAD_WAIT));
    EXPECT_TRUE(harness.LogContains("Report thread ServerSend failed: boom"));
}

// A report stuck at exit neither keeps the process alive for good nor runs the statics'
// destructors under it: after the grace the process ends with the status it was leaving with.
TEST(ReportThreadsDeathTest, AnExitWithAStuckReportKeepsItsStatus) {
    // In this style GoogleTest starts the test program afresh for the child process instead of
    // only forking it, which matters because the child starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ReportThreads::ResetForTests();
            ReportThreads::Start("ServerSend",
                                 [] { std::this_thread::sleep_for(std::chrono::hours(1)); });
            std::exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

// Leaving main while a report is still talking waits for it to end.
TEST(ReportThreadsDeathTest, AnExitWaitsForARunningReport) {
    // As above, the child runs in a freshly started process because it uses threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ReportThreads::ResetForTests();
            ReportThreads::Start("ServerSend", [] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                // The line is matched in the child's error output. It can appear only if the exit
                // waited about 200 ms for the report, and the status must still be 3.
                std::fputs("the report ended\n", stderr);
            });
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "the report ended");
}

namespace {

// Starts a report at every scene start and, each frame, reads what the report threads write.
class ReloadingController : public engine::ComponentOf<ReloadingController> {
public:
    void OnStart() override {
        // The scene start fills in the name and the count that the report sent next carries in its
        // header.
        reporter.SceneStart();
        reporter.SendLevelStart();
    }
    void OnFrame() override {
        // The results of these reads are thrown away. What matters is that settings, level table
        // and slot are read on the main thread while report threads write them.
        Utils::CurrentLevel();
        LevelManager levels;
        levels.GetLevelDef(1000);
        reporter.PopMsgBoxInfo();
    }
    GameReporter reporter{GameReporter::BubbleShooterDef()};
};

}  // namespace

// Scenes reloaded while their reports answer with notices, parameters and levels: every
// report that was taken is carried out, and the shared settings, level table and slots stay
// whole. Under ThreadSanitizer this is the test of the report threads against the main thread.
TEST_F(GameReporterTest, ReportThreadsRunAgainstSceneReloads) {
    std::atomic<int> answered{0};
    server.SetResponder([&answered](const std::vector<std::string>&) {
        // Several conversations may be answered at once, so the counter is atomic and the number
        // is taken once. Answer 3 brings the notice "Hi 3", sets "CurrentLevel" to 3 and "R3" to
        // "x", and adds level 9003, so every answer leaves marks of its own.
        const int n = ++answered;
        return std::vector<std::string>{
            "NotifyAndContinue=Hi " + std::to_string(n) + "$;UpdateParameters=CurrentLevel<<<" +
            std::to_string(n) + "$R" + std::to_string(n) +
            "<<<x;AddLevels=" + std::to_string(9000 + n) + "~Basic~r^g|b^y"};
    });
    engine::Engine& engine = harness.GetEngine();
    engine.RegisterScene("Reloading", [](engine::Scene&) {
        engine::CreateObject("Main")->AddComponent<ReloadingController>();
    });
    constexpr int RELOADS = 30;
    for (int i = 0; i < RELOADS; ++i) {
        ASSERT_TRUE(harness.LoadScene("Reloading"));
        harness.StepFrames(3);
    }
    ASSERT_TRUE(ReportThreads::WaitAll(THREAD_WAIT));
    harness.StepFrames(1);
    int dropped = 0;
    // If reloading outruns the reports the registry may drop some, with one log line each. The
    // expectations allow for that: with 2 dropped, 28 conversations must have taken place.
    for (const std::string& line : harness.LogLines()) {
        if (line.find("report is dropped") != std::string::npos) ++dropped;
    }
    ASSERT_TRUE(server.WaitForConversations(RELOADS - dropped, WAIT));
    EXPECT_EQ(answered.load(), RELOADS - dropped);
    EXPECT_FALSE(harness.LogContains("Failed to send message"));
    for (int n = 1; n <= answered.load(); ++n) {
        // "CurrentLevel" is overwritten by each answer in no fixed order, so it is not checked.
        // Each "R" key is written by one answer only, and a missing one would mean a lost update.
        EXPECT_EQ(AppSettings::GetValue("R" + std::to_string(n)), "x");
    }
    LevelManager levels;
    const std::string extra = levels.ReadAllExtraLevels();
    for (int n = 1; n <= answered.load(); ++n) {
        // Levels may have been added in any order, so each is searched for by its own number and
        // the positions are left open.
        EXPECT_NE(extra.find(std::to_string(9000 + n) + "~Basic~"), std::string::npos) << n;
    }
}
