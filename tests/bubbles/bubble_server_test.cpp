// The bubble scene and the game server: its level start reaches a loopback server as a
// "LevelStart" report with the bubble game's request and header, and a notice the server
// answers with opens the scene's message box.
#include <chrono>

#include "engine/ui/label.h"
#include "foundation/app_settings.h"
#include "server/report_threads.h"
#include "server/server_ops.h"
#include "shell/dialog_msg_box.h"
#include "tests/bubbles/bubble_scene_support.h"
#include "tests/server/test_game_server.h"

namespace {

constexpr std::chrono::seconds WAIT{5};

// Runs the scene against a loopback server. The server member outlives TearDown, which waits for
// the report threads, so reports get time to finish before it is destroyed.
class BubbleServerTest : public BubbleSceneTest {
protected:
    void TearDown() override {
        // Waits before the connection settings are put back, because a report still running may
        // depend on them.
        ReportThreads::WaitAll(WAIT);
        ServerOps::SetConnectionDef(ServerOps::DefaultConnectionDef());
        ServerOps::Connection::clearIp();
        BubbleSceneTest::TearDown();
    }
    // Meant as StartLevel's beforeLoad step: after the resets and the new harness, before the
    // scene loads and reports its level start.
    void UseServer() {
        ServerOps::Connection::clearIp();
        ServerOps::ConnectionDef def = ServerOps::DefaultConnectionDef();
        def.port = server.Port();
        // Three seconds is below the five of WAIT, so a single stalled transfer gives up before
        // the test does.
        def.receiveTimeoutMs = def.sendTimeoutMs = def.downloadTimeoutMs = 3000;
        ServerOps::SetConnectionDef(def);
        AppSettings::SetValue(ServerOps::ADDRESS_LINK_KEY, "http://127.0.0.1:1/address");
        AppSettings::SetValue(ServerOps::SERVER_IP_KEY, "127.0.0.1");
    }
    TestGameServer server;
};

}  // namespace

TEST_F(BubbleServerTest, LevelStartReachesTheServerAndItsNoticeIsShown) {
    // Queued before the level starts, since the report may already go out during StartLevel.
    server.QueueAnswer("NotifyAndContinue=New bubble levels are out$");
    StartLevel("#^r^r^r^r^b^b^b^b|r^r^r^r^b^b^b^b^b|#^r^r^r^r^b^b^b^b", 10, 60.0f, 0,
               [this] { UseServer(); });
    ASSERT_TRUE(server.WaitForConversations(1, WAIT));
    const std::vector<std::string> lines = server.Conversations()[0];
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "GamePlaySendMessageG3");
    EXPECT_TRUE(lines[1].ends_with(" GamePlay3")) << lines[1];
    EXPECT_NE(lines[1].find(" 10 "), std::string::npos) << "the current level: " << lines[1];
    EXPECT_EQ(lines[2], "LevelStart");
    EXPECT_EQ(lines[3], "Music True Sounds True");

    // The answer is sure to have been taken in only when the report thread has ended; the frames
    // after it let the scene show the notice.
    ASSERT_TRUE(ReportThreads::WaitAll(WAIT));
    harness->StepFrames(2);
    engine::SceneObject* box = harness->Find("Canvas/Dialogs/" + DialogMsgBox::DIALOG_NAME);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->ActiveSelf());
    engine::SceneObject* text = harness->Find("Canvas/Dialogs/" + DialogMsgBox::DIALOG_NAME + "/" +
                                              DialogMsgBox::TEXT_MESSAGE);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetComponent<engine::Label>()->text, "New bubble levels are out");
}
