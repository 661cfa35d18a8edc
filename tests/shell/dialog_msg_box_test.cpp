// The message box in a scene built with the shell's builder, next to a controller that owns a
// reporter and opens the box each frame while a request is pending: defaults, buttons, the
// link, requests arriving while it is open, and notices from the loopback game server.
#include "shell/dialog_msg_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_rect.h"
#include "server/game_reporter.h"
#include "server/report_threads.h"
#include "shell/dialog_msg_box_ui.h"
#include "tests/server/server_link_fixture.h"

namespace {

// Limit for each ReportThreads::WaitAll call. A false result fails the test, so a report thread
// that hangs shows up as a failure.
constexpr std::chrono::seconds THREAD_WAIT{10};
// Path of the box from the scene's root. BuildBoxScene creates the "Canvas" and "Dialogs" levels
// of it, and Part() appends a part's own path after a slash.
const std::string DIALOG = "Canvas/Dialogs/DialogMsgBox";

// A game controller's share of the message box.
class BoxController : public engine::ComponentOf<BoxController>, public MsgBoxSource {
public:
    GameReporter reporter{GameReporter::SpaceShooterDef()};

    // Called when the box opens and asks its controller object for a request. It empties the
    // reporter's slot, so HasMsgBoxInfo() turns false once the box has taken the request.
    std::shared_ptr<MsgBoxInfo> PopMsgBoxInfo() override { return reporter.PopMsgBoxInfo(); }
    // Runs each frame. While the box is already open a new request stays in the reporter's slot,
    // and it is shown in a later frame, once the box has been closed.
    void OnFrame() override { DialogMsgBox::ShowWhilePending(reporter); }
};

// Main is created before the dialog because BuildDialogMsgBox takes it as the controller object,
// the one the box asks for its MsgBoxInfo.
void BuildBoxScene(engine::Scene&) {
    engine::Canvas* canvas = engine::UiBuilder::MakeCanvas();
    engine::SceneObject* dialogs = engine::CreateObject("Dialogs", &canvas->Object());
    engine::SceneObject* main = engine::CreateObject("Main");
    main->AddComponent<BoxController>();
    BuildDialogMsgBox(*dialogs, main);
}

// Each test starts with the "Box" scene loaded, one frame run and nothing pending, so the box is
// hidden. A test then fills the reporter's slot and steps a frame to let the controller open the
// box.
class DialogMsgBoxTest : public ServerLinkTest {
protected:
    void SetUp() override {
        ServerLinkTest::SetUp();
        // Done before the scene loads, since building the scene constructs the controller and with
        // it a GameReporter.
        ReportThreads::ResetForTests();
        harness.GetEngine().RegisterScene("Box", BuildBoxScene);
        ASSERT_TRUE(harness.LoadScene("Box"));
        harness.StepFrames(1);
    }
    void TearDown() override {
        // Waits before the base teardown, so that no report thread started by the test is still
        // running while the fixture beneath it is taken down.
        EXPECT_TRUE(ReportThreads::WaitAll(THREAD_WAIT));
        ServerLinkTest::TearDown();
    }

    // Finds the controller again on each call, so the reference is to the reporter in the scene
    // loaded at that moment.
    GameReporter& Reporter() {
        return harness.Find("Main")->GetComponent<BoxController>()->reporter;
    }
    engine::SceneObject& Dialog() { return *harness.Find(DIALOG); }
    DialogMsgBox& Box() { return *Dialog().GetComponent<DialogMsgBox>(); }
    engine::SceneObject& Part(const std::string& path) {
        engine::SceneObject* part = harness.Find(DIALOG + "/" + path);
        EXPECT_NE(part, nullptr) << path;
        return *part;
    }
    std::string Text(const std::string& path) {
        return Part(path).GetComponent<engine::Label>()->text;
    }
    // Uses the state in the hierarchy, so a button that is itself active still counts as not shown
    // while the box around it is hidden.
    bool Shown(const std::string& path) { return Part(path).ActiveInHierarchy(); }

    // A press and release at the centre of a part, as a finger would.
    void Click(const std::string& path) {
        // A failed ASSERT leaves only this helper. The calling test carries on without the press,
        // and its next expectations are likely to fail too.
        ASSERT_TRUE(Shown(path)) << path;
        engine::Vec3 corners[4];
        Part(path).GetComponent<engine::UiRect>()->GetWorldCorners(corners);
        // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: (100, 200) and
        // (300, 260) give (200, 230).
        const engine::Vec3 centre = (corners[0] + corners[2]) * 0.5f;
        harness.PointerDown(centre.x, centre.y);
        // A frame runs between press and release, so the engine handles them as two separate steps
        // of input.
        harness.StepFrames(1);
        harness.PointerUp(centre.x, centre.y);
        // This frame handles the release, so the button's effect is visible when Click returns.
        // With another request pending, the controller may already have opened the box again by
        // then.
        harness.StepFrames(1);
    }

    // Fills only the reporter's slot. Nothing appears until a frame is stepped and the controller
    // sees the request.
    void Request(std::shared_ptr<MsgBoxInfo> info) { Reporter().SetMsgBoxInfo(std::move(info)); }
};

}  // namespace

TEST_F(DialogMsgBoxTest, TheBuilderMakesEveryPartAndAHiddenBox) {
    EXPECT_FALSE(Dialog().ActiveSelf());
    for (const std::string& path :
         {DialogMsgBox::TEXT_MESSAGE, DialogMsgBox::BUTTON_OK, DialogMsgBox::BUTTON_OK_TEXT,
          DialogMsgBox::BUTTON_CANCEL, DialogMsgBox::BUTTON_CANCEL_TEXT,
          DialogMsgBox::BUTTON_HYPERLINK, DialogMsgBox::TEXT_HYPERLINK}) {
        EXPECT_NE(harness.Find(DIALOG + "/" + path), nullptr) << path;
    }
    // SetUp has already run one frame of the controller, and with an empty slot that must not have
    // given the box a request.
    EXPECT_EQ(Box().msgBoxInfo, nullptr);

    // The dimmed blocker behind the box covers the whole screen, so play below takes no touch.
    Utils::ShowDialog(DialogMsgBox::DIALOG_NAME);
    engine::Vec3 corners[4];
    Part("Blocker").GetComponent<engine::UiRect>()->GetWorldCorners(corners);
    // Corner 0 at the origin and corner 2 at the screen's size fix the whole rectangle, to within
    // half a pixel.
    EXPECT_NEAR(corners[0].x, 0.0f, 0.5f);
    EXPECT_NEAR(corners[0].y, 0.0f, 0.5f);
    EXPECT_NEAR(corners[2].x, static_cast<float>(engine::Screen::width), 0.5f);
    EXPECT_NEAR(corners[2].y, static_cast<float>(engine::Screen::height), 0.5f);
}

TEST_F(DialogMsgBoxTest, ARequestWithDefaultsShowsOkOnly) {
    Request(std::make_shared<MsgBoxInfo>("Hello there"));
    harness.StepFrames(1);
    ASSERT_TRUE(Dialog().ActiveSelf());
    EXPECT_FALSE(Reporter().HasMsgBoxInfo()) << "the box took the request";
    ASSERT_NE(Box().msgBoxInfo, nullptr);
    EXPECT_EQ(Text(DialogMsgBox::TEXT_MESSAGE), "Hello there");
    EXPECT_EQ(Text(DialogMsgBox::BUTTON_OK_TEXT), "OK");
    // The label is filled in although the Cancel button itself stays hidden.
    EXPECT_EQ(Text(DialogMsgBox::BUTTON_CANCEL_TEXT), "CANCEL");
    EXPECT_TRUE(Shown(DialogMsgBox::BUTTON_OK));
    EXPECT_FALSE(Shown(DialogMsgBox::BUTTON_CANCEL));
    EXPECT_FALSE(Shown(DialogMsgBox::BUTTON_HYPERLINK));
}

TEST_F(DialogMsgBoxTest, ButtonsFollowTheRequest) {
    struct Case {
        bool ok;
        bool cancel;
        float okX;
        float cancelX;
    };
    // Read from the box rather than written here, so the test holds for whatever positive spacing
    // the box uses.
    const float offset = Box().pairedButtonOffset;
    ASSERT_GT(offset, 0.0f);
    // With both buttons, OK sits at -offset and Cancel at +offset; with an offset of 100 that is
    // -100 and 100. A single button sits at 0. The paired case comes first, so the later ones also
    // prove that the shifted buttons return to the centre.
    for (const Case& c : std::vector<Case>{
             {true, true, -offset, offset}, {false, true, 0, 0}, {true, false, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.ok) + " " + std::to_string(c.cancel));
        auto info = std::make_shared<MsgBoxInfo>("Leave the level?");
        info->bntOK = c.ok;
        info->btnCancel = c.cancel;
        info->okText = "YES";
        info->cancelText = "NO";
        Request(info);
        harness.StepFrames(1);
        EXPECT_EQ(Shown(DialogMsgBox::BUTTON_OK), c.ok);
        EXPECT_EQ(Shown(DialogMsgBox::BUTTON_CANCEL), c.cancel);
        EXPECT_EQ(Text(DialogMsgBox::BUTTON_OK_TEXT), "YES");
        EXPECT_EQ(Text(DialogMsgBox::BUTTON_CANCEL_TEXT), "NO");
        EXPECT_EQ(Part(DialogMsgBox::BUTTON_OK).GetComponent<engine::UiRect>()->anchoredPosition.x,
                  c.okX);
        EXPECT_EQ(
            Part(DialogMsgBox::BUTTON_CANCEL).GetComponent<engine::UiRect>()->anchoredPosition.x,
            c.cancelX);
        // Closes the box for the next case. Left open, it would keep showing this request while
        // the next one waited in the slot.
        Box().OnClick_Cancel();
    }
}

TEST_F(DialogMsgBoxTest, OkHidesTheBoxThenCallsItsHandler) {
    // Starts as true so that the last check passes only if the handler ran and found the box
    // already hidden.
    bool openWhenCalled = true;
    std::vector<std::string> arguments;
    auto info = std::make_shared<MsgBoxInfo>("Saved", [&](const std::string& argument) {
        openWhenCalled = Dialog().ActiveSelf();
        arguments.push_back(argument);
        return std::string();
    });
    info->btnCancel = true;
    Request(info);
    harness.StepFrames(1);

    Click(DialogMsgBox::BUTTON_CANCEL);
    EXPECT_FALSE(Dialog().ActiveSelf());
    EXPECT_TRUE(arguments.empty()) << "Cancel calls no handler";

    // The same request object is sent again, so a request that was cancelled can still be shown
    // and answered with OK.
    Request(info);
    harness.StepFrames(1);
    Click(DialogMsgBox::BUTTON_OK);
    EXPECT_FALSE(Dialog().ActiveSelf());
    // Comparing the whole list checks the argument and also that one click called the handler
    // exactly once.
    EXPECT_EQ(arguments, std::vector<std::string>{""});
    EXPECT_FALSE(openWhenCalled);
}

TEST_F(DialogMsgBoxTest, TheLinkOpensThroughThePlatformAndTheBoxStaysOpen) {
    auto info = std::make_shared<MsgBoxInfo>("New levels are out");
    info->SetHyperLink("See what is new", "https://example.org/news");
    Request(info);
    harness.StepFrames(1);
    ASSERT_TRUE(Shown(DialogMsgBox::BUTTON_HYPERLINK));
    EXPECT_EQ(Text(DialogMsgBox::TEXT_HYPERLINK), "See what is new");

    Click(DialogMsgBox::BUTTON_HYPERLINK);
    // The whole list is compared, so one click must hand over the address exactly once.
    EXPECT_EQ(harness.GetPlatform().openedAddresses,
              std::vector<std::string>{"https://example.org/news"});
    EXPECT_TRUE(Dialog().ActiveSelf());

    // An address the platform refuses is logged; the box still stays open.
    harness.GetPlatform().openAddressResult = false;
    Click(DialogMsgBox::BUTTON_HYPERLINK);
    EXPECT_TRUE(harness.LogContains("the link could not be opened"));
    EXPECT_TRUE(Dialog().ActiveSelf());

    // The next request without a link hides the link button again.
    Box().OnClick_OK();
    Request(std::make_shared<MsgBoxInfo>("No link"));
    harness.StepFrames(1);
    EXPECT_FALSE(Shown(DialogMsgBox::BUTTON_HYPERLINK));
}

// Only the slot holds requests: the later replaces the earlier, and shows once the box has
// been closed.
TEST_F(DialogMsgBoxTest, TwoNoticesWhileOpenShowOnlyTheLaterAfterClosing) {
    // This frame moves "First" from the slot into the box, which frees the slot. "Second" then
    // enters it and is overwritten by "Third", so "Second" is never shown.
    Request(std::make_shared<MsgBoxInfo>("First"));
    harness.StepFrames(1);
    Request(std::make_shared<MsgBoxInfo>("Second"));
    Request(std::make_shared<MsgBoxInfo>("Third"));
    // Several frames give the controller repeated chances to disturb the open box; it must still
    // show "First" after them.
    harness.StepFrames(3);
    EXPECT_EQ(Text(DialogMsgBox::TEXT_MESSAGE), "First");
    EXPECT_TRUE(Reporter().HasMsgBoxInfo());

    Click(DialogMsgBox::BUTTON_OK);
    // The controller reopened the box in the frame after the click.
    EXPECT_TRUE(Dialog().ActiveSelf());
    EXPECT_EQ(Text(DialogMsgBox::TEXT_MESSAGE), "Third");
    EXPECT_FALSE(Reporter().HasMsgBoxInfo());

    Box().OnClick_OK();
    // With the slot empty, further frames must not open the box again.
    harness.StepFrames(2);
    EXPECT_FALSE(Dialog().ActiveSelf());
}

TEST_F(DialogMsgBoxTest, OpenedWithNothingPendingItKeepsItsTexts) {
    Request(std::make_shared<MsgBoxInfo>("Kept"));
    harness.StepFrames(1);
    Box().OnClick_OK();
    // Opens the box directly, with the slot empty. Closing did not clear the previous request, so
    // both the label and msgBoxInfo still hold "Kept".
    Utils::ShowDialog(DialogMsgBox::DIALOG_NAME);
    EXPECT_TRUE(Dialog().ActiveSelf());
    EXPECT_EQ(Text(DialogMsgBox::TEXT_MESSAGE), "Kept");
    ASSERT_NE(Box().msgBoxInfo, nullptr);
    EXPECT_EQ(Box().msgBoxInfo->msg, "Kept");
}

TEST_F(DialogMsgBoxTest, ADialogWithoutAControllerObjectAsksItsFunction) {
    DialogMsgBox& box = Box();
    // Without a controller object the box turns to popMsgBoxInfo for its request.
    box.controller = nullptr;
    int asked = 0;
    box.popMsgBoxInfo = [&asked] {
        ++asked;
        return std::make_shared<MsgBoxInfo>("From the function");
    };
    Utils::ShowDialog(DialogMsgBox::DIALOG_NAME);
    // No frame has been stepped, so the box asks and fills in its text during ShowDialog itself,
    // and asks once per opening.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Text(DialogMsgBox::TEXT_MESSAGE), "From the function");
}

// Server notices reach the screen at the first frame after their answer; OK of
// "NotifyAndExit" hides the box and ends the app.
TEST_F(DialogMsgBoxTest, ServerNoticesOpenTheBoxAtTheNextFrame) {
    struct Case {
        std::string answer;
        std::string message;
        bool quits;
    };
    // The message is the part between "=" and "$". The exit case comes last because both cases
    // check the same platform, and the first expects no quit request on it.
    for (const Case& c : std::vector<Case>{
             {"NotifyAndContinue=Welcome back$", "Welcome back", false},
             {"NotifyAndExit=Please update the app$", "Please update the app", true}}) {
        SCOPED_TRACE(c.answer);
        // Queued before the report is sent, so the server has this answer ready when the report
        // arrives.
        server.QueueAnswer(c.answer);
        Reporter().ServerSend("LevelCompleted");
        ASSERT_TRUE(ReportThreads::WaitAll(THREAD_WAIT));
        // The report thread has finished, yet the box is still hidden: the answer only leaves a
        // request in the slot, and the controller opens the box in the next frame.
        EXPECT_FALSE(Dialog().ActiveSelf());
        harness.StepFrames(1);
        ASSERT_TRUE(Dialog().ActiveSelf());
        EXPECT_EQ(Text(DialogMsgBox::TEXT_MESSAGE), c.message);
        EXPECT_FALSE(Shown(DialogMsgBox::BUTTON_CANCEL));

        Click(DialogMsgBox::BUTTON_OK);
        EXPECT_FALSE(Dialog().ActiveSelf());
        EXPECT_EQ(harness.GetPlatform().QuitRequested(), c.quits);
    }
}

TEST_F(DialogMsgBoxTest, KeysMoveBetweenTheButtonsEnterPressesAndEscCancels) {
    int okCalls = 0;
    // Opens a fresh two-button box for each round. Every OK adds to the shared okCalls, so the
    // count shows which button a key pressed.
    auto ask = [&] {
        auto info =
            std::make_shared<MsgBoxInfo>("Leave the level?", [&okCalls](const std::string&) {
                ++okCalls;
                return std::string();
            });
        info->btnCancel = true;
        Request(info);
        harness.StepFrames(1);
        ASSERT_TRUE(Dialog().ActiveSelf());
    };
    ask();
    harness.TapKey(engine::Key::RIGHT);  // shows the focus, on OK at the left
    ASSERT_NE(harness.Find(DIALOG + "/" + DialogMsgBox::BUTTON_OK + "/KeyFocus"), nullptr);
    // Focus is on OK after the first Right. This one moves it to Cancel, Left brings it back, and
    // Return then presses OK, which makes okCalls 1.
    harness.TapKey(engine::Key::RIGHT);
    harness.TapKey(engine::Key::LEFT);
    harness.TapKey(engine::Key::RETURN);
    EXPECT_FALSE(Dialog().ActiveSelf());
    EXPECT_EQ(okCalls, 1);

    ask();
    harness.TapKey(engine::Key::ESCAPE);
    EXPECT_FALSE(Dialog().ActiveSelf()) << "Esc is the Cancel button";
    // Still 1 from the first round, as cancelling does not call the handler.
    EXPECT_EQ(okCalls, 1);
    EXPECT_FALSE(harness.GetEngine().TakeBackRequest()) << "and does not leave the game";
}
