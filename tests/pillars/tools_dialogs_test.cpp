// The diamond tools and the dialogs: paying, the diamonds dialog, the rewarded video, the
// level-completed show, level selection and paging, settings, rate us and the exit.
#include <gtest/gtest.h>

#include "engine/platform/local_ads_service.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "pillars/dialog_diamonds.h"
#include "pillars/dialog_level_completed.h"
#include "pillars/dialog_level_selection.h"
#include "pillars/dialog_rate_us.h"
#include "pillars/dialog_settings.h"
#include "shell/dialog_msg_box.h"
#include "tests/pillars/pillar_fixture.h"

namespace {

using engine::SceneObject;

// Inactive dialogs are found too, which lets the tests check that one is closed. When the path is
// missing, Find records a failure and returns null, so callers that chain a call rely on the name
// being right.
SceneObject* Dialog(PillarTest& t, const std::string& name) {
    return t.Find("Canvas/Dialogs/" + name);
}

// ---- Tools ----

TEST_F(PillarTest, AToolThatCannotBePaidOpensTheDiamondsDialogWithWhatIsMissing) {
    // A tool costs 10, as the drops from 100 to 90 in the tests below show, so a purse of 5 leaves
    // exactly 5 missing, the number expected in the panel text.
    Utils::SetDiamondsCount(5);
    const int cubes = StandingCubes();
    main->BombRows();
    harness->StepSeconds(0.5f);
    EXPECT_EQ(StandingCubes(), cubes);
    EXPECT_EQ(Utils::GetDiamondsCount(), 5);
    // The dialog pauses the game through the time scale; OnClick_Play must set it back to 1, or
    // play would stay frozen.
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    ASSERT_TRUE(Dialog(*this, "DialogDiamonds")->ActiveSelf());
    EXPECT_EQ(Text("Canvas/Dialogs/DialogDiamonds/PanelMissingTool/Text"),
              "You Need 5 More To Use:");
    EXPECT_EQ(Text("Canvas/Dialogs/DialogDiamonds/PanelUserDiamonds/Text"), "5");
    // The panel holds an entry for more than one tool, and the one that was refused has to be the
    // one showing.
    const std::string tools = "Canvas/Dialogs/DialogDiamonds/PanelMissingTool/PanelTools/";
    EXPECT_TRUE(Find(tools + "ButtonBombRows")->ActiveSelf());
    EXPECT_FALSE(Find(tools + "ButtonAddBalls")->ActiveSelf());
    Dialog(*this, "DialogDiamonds")->GetComponent<DialogDiamonds>()->OnClick_Play();
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(Dialog(*this, "DialogDiamonds")->ActiveSelf());
    EXPECT_EQ(DialogDiamonds::MissingText("", 10, 50), "\nGreate Job So far!");
}

TEST_F(PillarTest, PushingUpWithoutRoomChargesNothingAndWithRoomMovesTheBoardBack) {
    SceneObject* board = Find("Runtime/Pillars");
    main->PushPillarsUp();  // the back row stands against the back line
    EXPECT_EQ(Utils::GetDiamondsCount(), 100);
    EXPECT_FLOAT_EQ(board->GetTransform().Position().z, 0.0f);
    // Moving the board down first makes the room that the refused push above lacked.
    ASSERT_TRUE(main->PushPillarsDownNow());
    // Read after the push down, so the paid push up is measured from there and must give back
    // exactly one pillar size.
    const float z = board->GetTransform().Position().z;
    main->PushPillarsUp();
    EXPECT_EQ(Utils::GetDiamondsCount(), 90);
    EXPECT_NEAR(board->GetTransform().Position().z, z + main->sizes->pillarSize, 1e-5f);
    EXPECT_FALSE(Find("Board/WarningLine")->ActiveSelf());
}

// The price is taken before it matters whether there is a target: the count goes from 100 to 90
// although no ball is created.
TEST_F(PillarTest, DropBallsIsPaidForEvenWithNoPillarsAndDropsNothingThen) {
    RemoveAllPillars();
    main->DropBalls();
    EXPECT_EQ(Utils::GetDiamondsCount(), 90);
    EXPECT_TRUE(Find("Runtime/FallingBalls")->GetTransform().Children().empty());
}

TEST_F(PillarTest, DroppedBallsFallOnThePillarsAndTakeThemWhole) {
    const int pillars = main->pillarsCounter;
    main->DropBalls();
    // Counted before any time passes, while the balls are still at their starting heights.
    const auto& dropped = Find("Runtime/FallingBalls")->GetTransform().Children();
    EXPECT_GE(dropped.size(), 1u);
    EXPECT_LE(dropped.size(), static_cast<std::size_t>(pillars));
    for (engine::Transform* ball : dropped) {
        EXPECT_GE(ball->Position().y, 6.0f);
        // The pillar count is halved as an integer, with a floor of 1: 5 pillars allow heights
        // from 6 to 7, while 3 or fewer leave 6 as the single height allowed.
        EXPECT_LE(ball->Position().y, 5.0f + static_cast<float>(std::max(1, pillars / 2)));
    }
    harness->StepSeconds(3.0f);
    // Some loss is enough here, since the number of balls may be anything from one up to one per
    // pillar.
    EXPECT_LT(main->pillarsCounter, pillars);
}

TEST_F(PillarTest, BombingTakesTheNearestRowsOneAfterAnother) {
    const float nearest = main->GetMinimumPillarZ();
    // This is the far edge of the reach, and the loop takes half a size off again to compare
    // centres. With size 1 and the nearest row at 5, reach is 8.5 and pillars centred at up to 8
    // count, which is the nearest row plus three sizes beyond it. The count has to be taken before
    // the bombing removes them.
    const float reach = nearest + main->sizes->pillarSize / 2 + 3 * main->sizes->pillarSize;
    int inReach = 0;
    for (Pillar* pillar : main->StandingPillars()) {
        if (pillar->GetTransform().Position().z <= reach - main->sizes->pillarSize / 2) ++inReach;
    }
    const int before = main->pillarsCounter;
    main->BombRows();
    EXPECT_EQ(Utils::GetDiamondsCount(), 90);
    EXPECT_EQ(main->pillarsCounter, before - 1);  // the first at once, the next 0.05 s later
    // At 0.05 s apiece, one second leaves time for about 20 more pillars after the first.
    harness->StepSeconds(1.0f);
    EXPECT_EQ(main->pillarsCounter, before - inReach);
}

TEST_F(PillarTest, AddBallsIsPaidAndAddsABatch) {
    const int loaded = main->balls->ballsCurrentlyLoaded;
    main->AddBalls();
    EXPECT_EQ(Utils::GetDiamondsCount(), 90);
    // The increment is read from the game instead of being written as a number, so the test holds
    // if the batch size is tuned.
    EXPECT_EQ(main->balls->ballsCurrentlyLoaded, loaded + main->balls->ballsIncrement);
}

// ---- Rewarded video ----

TEST_F(PillarTest, AFinishedRewardedVideoGivesThirtyDiamondsAndAnEarlyClosedOneNothing) {
    // Starting from nothing makes the tool unaffordable and lets the final count show the reward
    // alone.
    Utils::SetDiamondsCount(0);
    main->AddBalls();  // cannot be paid: the diamonds dialog opens
    SceneObject* video = Find("Canvas/Dialogs/DialogDiamonds/PanelButtons/ButtonShowRewardedAd");
    ASSERT_TRUE(video->ActiveSelf());  // the fake service is ready
    auto* dialog = Dialog(*this, "DialogDiamonds")->GetComponent<DialogDiamonds>();
    engine::FakeAds& ads = harness->GetPlatform().ads;
    dialog->OnClick_ShowRewardedAd();
    ASSERT_EQ(ads.shown.back(), Main::REWARDED_PLACEMENT);
    // The test plays the ad service's part: the second argument says whether the video was watched
    // to its end, and the reward depends on it.
    ads.NotifyClosed(Main::REWARDED_PLACEMENT, false);
    EXPECT_EQ(Utils::GetDiamondsCount(), 0);
    dialog->OnClick_ShowRewardedAd();
    ads.NotifyClosed(Main::REWARDED_PLACEMENT, true);
    EXPECT_EQ(Utils::GetDiamondsCount(), 30);
    EXPECT_EQ(Text("Canvas/PanelUserDiamonds/Text"), "30");
    // Another placement's end pays nothing.
    ads.NotifyClosed("MyInterstitialAd", true);
    EXPECT_EQ(Utils::GetDiamondsCount(), 30);
    ads.ready = false;
    // The dialog is switched off and on so that it opens afresh with the service not ready; the
    // button is checked after that.
    dialog->Object().SetActive(false);
    dialog->Object().SetActive(true);
    EXPECT_FALSE(video->ActiveSelf());
}

TEST(LocalRewardedVideo, ClosesAnyTimeAndCountsAsFinishedOnlyAfterItsLength) {
    std::int32_t now = 0;
    // The service reads its time from the captured variable, so the test moves the clock by
    // changing now and never really waits.
    engine::LocalAdsService ads([&now] { return now; });
    std::vector<bool> closes;
    ads.SetClosedHandler(
        [&closes](const std::string&, bool finished) { closes.push_back(finished); });
    ads.Initialize("1234567", true);
    now = engine::LocalAdsService::READY_AFTER_MS;
    ads.Show("RewardedVideo");
    now += 1000;
    // After one second the rewarded video may be closed, but it is reported as unfinished, the
    // first false in the list below.
    EXPECT_TRUE(ads.Close());
    ads.Show("RewardedVideo");
    now += engine::LocalAdsService::CLOSABLE_AFTER_MS;
    EXPECT_TRUE(ads.Close());
    // An interstitial still waits its five seconds and then counts as seen.
    ads.Show("MyInterstitialAd");
    // A refused close must not reach the handler, which is why four calls to Close leave three
    // entries in closes.
    EXPECT_FALSE(ads.Close());
    now += engine::LocalAdsService::CLOSABLE_AFTER_MS;
    EXPECT_TRUE(ads.Close());
    EXPECT_EQ(closes, (std::vector<bool>{false, true, true}));
}

// ---- Level completed ----

class LevelCompletedShow : public PillarTest, public ::testing::WithParamInterface<int> {};

// The dialog is opened directly instead of by winning, so each diamond count can be chosen through
// the parameter.
TEST_P(LevelCompletedShow, DiamondsAppearOneEveryHalfSecondConfettiOnlyWithThree) {
    const int diamonds = GetParam();
    SceneObject* dialog = Dialog(*this, "DialogLevelCompleted");
    auto* completed = dialog->GetComponent<DialogLevelCompleted>();
    // The result has to be in place before SetActive, because activating the dialog is what starts
    // the show.
    completed->success = true;
    completed->diamondNumber = diamonds;
    dialog->SetActive(true);
    const std::string base = "Canvas/Dialogs/DialogLevelCompleted/Diamonds/Diamond";
    auto shown = [&] {
        int n = 0;
        for (int i = 1; i <= 3; ++i) n += Find(base + std::to_string(i))->ActiveSelf() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(shown(), 0);
    for (int step = 1; step <= 3; ++step) {
        harness->StepSeconds(0.5f);
        // The count rises with the steps and then stays at the number won: with 2 diamonds the
        // three checks expect 1, 2 and 2.
        EXPECT_EQ(shown(), std::min(step, diamonds)) << step;
    }
    harness->StepSeconds(1.0f);
    EXPECT_EQ(Find("Canvas/Confeti")->ActiveSelf(), diamonds == 3);
    const std::string text =
        Text("Canvas/Dialogs/DialogLevelCompleted/PanelMsg/TextPanel/TextMessage");
    // The prefix is checked for each count, while the wording after it is pinned down for one and
    // two diamonds below and left open for three.
    EXPECT_EQ(text.rfind("LEVEL 1\n\n", 0), 0u);
    if (diamonds == 2) {
        EXPECT_EQ(text, "LEVEL 1\n\nNice Job");
    } else if (diamonds == 1) {
        EXPECT_EQ(text, "LEVEL 1\n\nCompleted");
    }
    EXPECT_TRUE(
        Find("Canvas/Dialogs/DialogLevelCompleted/PanelButtons/ButtonNextLevel")->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Diamonds, LevelCompletedShow, ::testing::Values(1, 2, 3));

// ---- Level selection ----

class LevelPage : public PillarTest {
public:
    // These values must be stored before the scene loads. They give one page each kind of mark: 45
    // is current, 44 is open as the level after the highest won, 46 is locked, 42 has two diamonds
    // and 41 a third place.
    void BeforeLoad() override {
        Utils::SetCurrentLevel(45);
        Utils::SetHighiestLevelWon(43);
        AppSettings::SetBestDiamonds(42, 2);
        AppSettings::SetPlace(41, 3);
    }
    DialogLevelSeclection* Open() {
        SceneObject* dialog = Dialog(*this, "DialogLevelSelection");
        dialog->SetActive(true);
        return dialog->GetComponent<DialogLevelSeclection>();
    }
    // Rows hold four cells, but the cell number runs on through the page instead of starting again
    // in each row: index 19 is Row5/Cell19.
    std::string CellText(int index) {
        return Text("Canvas/Dialogs/DialogLevelSelection/Levels/Row" +
                    std::to_string(index / 4 + 1) + "/Cell" + std::to_string(index) + "/Text");
    }
    // With an empty part the cell itself is returned, otherwise the named child below it.
    SceneObject* Cell(int index, const std::string& part) {
        return Find("Canvas/Dialogs/DialogLevelSelection/Levels/Row" +
                    std::to_string(index / 4 + 1) + "/Cell" + std::to_string(index) +
                    (part.empty() ? "" : "/" + part));
    }
};

TEST_F(LevelPage, LevelFortyFiveOpensOnFortyOneToSixtyWithItsMarks) {
    DialogLevelSeclection* page = Open();
    ASSERT_EQ(page->Cells().size(), 20u);
    // Pages hold 20 levels and start at 1, 21, 41 and so on, so level 45 falls on the third page,
    // and a cell's index is its level minus 41.
    EXPECT_EQ(page->pageMinLevel, 41);
    EXPECT_EQ(CellText(0), "41");
    EXPECT_EQ(CellText(19), "60");
    EXPECT_TRUE(Cell(4, "SelectedFrame")->ActiveSelf());  // level 45
    EXPECT_FALSE(Cell(3, "SelectedFrame")->ActiveSelf());
    auto fill = [this](int index) {
        return Cell(index, "CellFill")->GetComponent<engine::Image>()->color;
    };
    EXPECT_EQ(fill(3), Utils::HexToColor("00CEFF"));  // 44: one past the highest won
    EXPECT_EQ(fill(5), Utils::HexToColor("969696"));  // 46: locked
    // The second diamond lit and the third dark together prove the count of 2 stored for level 42.
    EXPECT_TRUE(Cell(1, "Diamonds/Diamond2")->ActiveSelf());
    EXPECT_FALSE(Cell(1, "Diamonds/Diamond3")->ActiveSelf());
    EXPECT_TRUE(Cell(0, "PanelPlace")->ActiveSelf());
    EXPECT_EQ(Text("Canvas/Dialogs/DialogLevelSelection/Levels/Row1/Cell0/PanelPlace/TextPlace"),
              "3rd");
    EXPECT_FALSE(Cell(2, "PanelPlace")->ActiveSelf());
    EXPECT_EQ(DialogLevelSeclection::PlaceText(6), "");
}

TEST_F(LevelPage, PagingStopsAtBothEnds) {
    DialogLevelSeclection* page = Open();
    // Repeated jumps back must end at page 1 and not run below it.
    page->Paging("<<");
    page->Paging("<<");
    EXPECT_EQ(page->pageMinLevel, 1);
    EXPECT_EQ(CellText(0), "1");
    page->Paging("<");
    EXPECT_EQ(page->pageMinLevel, 1);
    page->Paging(">");
    EXPECT_EQ(page->pageMinLevel, 21);
    // An unknown command leaves the page where it was.
    page->Paging("nonsense");
    EXPECT_EQ(page->pageMinLevel, 21);
    // From 21 to the last page is 498 pages of 20, so 700 presses reach the end even at one page
    // each, and the rest press against the limit. The last page starts at 9981 because 9981 plus
    // 19 is 10000.
    for (int i = 0; i < 700; ++i) page->Paging(">>");
    EXPECT_EQ(page->pageMinLevel, 9981);
    EXPECT_EQ(CellText(19), "10000");
    EXPECT_TRUE(Cell(19, "")->ActiveSelf());
    // Reopening shows the page last viewed.
    Dialog(*this, "DialogLevelSelection")->SetActive(false);
    Open();
    // The remembered page takes precedence over the page of the current level 45, which would
    // start at 41.
    EXPECT_EQ(page->pageMinLevel, 9981);
}

TEST_F(LevelPage, ChoosingAnUnlockedLevelStartsItALockedOneDoesNothing) {
    main->OnClick_Levels();
    DialogLevelSeclection* page = Open();
    // The page starts at 41, so index 5 is level 46, beyond the one level that is open past the
    // highest won.
    page->OnClick_Cell(5);  // 46, locked
    harness->StepFrames(1);
    EXPECT_EQ(Utils::CurrentLevel(), 45);
    EXPECT_TRUE(Dialog(*this, "DialogLevelSelection")->ActiveSelf());
    page->OnClick_Cell(2);  // 43
    harness->StepFrames(2);
    // Choosing a level loads the scene again, so the controller pointer from before is stale and
    // must be fetched anew. The page pointer is not used after this for the same reason.
    Refresh();
    EXPECT_EQ(Utils::CurrentLevel(), 43);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_EQ(Text("Canvas/PanelLevel/Text"), "LEVEL 43");
}

// ---- Settings, message boxes, rate us, exit ----

TEST_F(PillarTest, ContactAndAboutNotesShowInTheMessageBoxAndTheirOkResumesPlay) {
    main->OpenSettingsDialog();
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    auto* settings = Dialog(*this, "DialogSettings")->GetComponent<DialogSettings>();
    settings->OnClick_ContactUs();
    harness->StepFrames(1);
    SceneObject* box = Dialog(*this, DialogMsgBox::DIALOG_NAME);
    ASSERT_TRUE(box->ActiveSelf());
    auto* msgBox = box->GetComponent<DialogMsgBox>();
    EXPECT_EQ(msgBox->msgBoxInfo->msg, DialogSettings::CONTACT_TEXT);
    EXPECT_EQ(msgBox->msgBoxInfo->hyperlinkText, "Arcade Four App - Support");
    // Searching back from position 0 tests for a prefix, so whatever follows the encoded at sign
    // after Guest is left open.
    EXPECT_EQ(msgBox->msgBoxInfo->hyperlinkUrl.rfind(
                  "mailto:support%40arcade-four.example?subject=Arcade%20Four%20App%20-%20Support%"
                  "20Ticket%20Guest%40",
                  0),
              0u)
        << msgBox->msgBoxInfo->hyperlinkUrl;
    // The pause has to carry over from the settings dialog to the message box; play resumes when
    // the box is confirmed.
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    msgBox->OnClick_OK();
    EXPECT_EQ(engine::Time::timeScale, 1.0f);

    // The second round reuses the settings and message box pointers, which stay valid because the
    // scene has not been reloaded.
    main->OpenSettingsDialog();
    settings->OnClick_AboutUs();
    harness->StepFrames(1);
    EXPECT_EQ(msgBox->msgBoxInfo->msg, "Arcade Four\n\nVersion - 1.0.15.15");
    msgBox->OnClick_OK();
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

TEST_F(PillarTest, SettingsTogglesStoreTheOptions) {
    main->OpenSettingsDialog();
    auto* settings = Dialog(*this, "DialogSettings")->GetComponent<DialogSettings>();
    // The toggles write their option as soon as they change, before the dialog is closed.
    settings->toggleMusic->SetIsOn(false);
    settings->toggleSounds->SetIsOn(false);
    // The default passed is true, so a false answer can come only from a stored value and not from
    // a missing one.
    EXPECT_FALSE(AppSettings::GetValueBool("Music", true));
    EXPECT_FALSE(AppSettings::GetValueBool("Sounds", true));
    settings->OnClick_Continue();
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    main->OpenSettingsDialog();
    EXPECT_FALSE(settings->toggleMusic->IsOn());
}

class RateUs : public PillarTest {
public:
    // Level 11 is the first one above the limit of 10.
    void BeforeLoad() override { Utils::SetCurrentLevel(11); }
};

TEST_F(RateUs, OfferedOnceAboveLevelTenFourStarsThankFiveOpenTheStore) {
    harness->StepSeconds(1.1f);
    SceneObject* dialog = Dialog(*this, "DialogRateUs");
    ASSERT_TRUE(dialog->ActiveSelf());
    // The flag is stored when the offer appears, before any star is chosen, so ignoring the offer
    // also uses it up.
    EXPECT_TRUE(AppSettings::GetValueBool("RateUs", false));
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    dialog->GetComponent<DialogRateUs>()->HandleRating(4);
    EXPECT_FALSE(dialog->ActiveSelf());
    harness->StepFrames(1);
    auto* msgBox = Dialog(*this, DialogMsgBox::DIALOG_NAME)->GetComponent<DialogMsgBox>();
    EXPECT_EQ(msgBox->msgBoxInfo->msg, DialogRateUs::THANKS);
    msgBox->OnClick_OK();
    EXPECT_EQ(engine::Time::timeScale, 1.0f);

    // The dialog is opened by hand for the second rating, because the game will not offer it
    // again.
    dialog->SetActive(true);
    dialog->GetComponent<DialogRateUs>()->HandleRating(5);
    ASSERT_FALSE(harness->GetPlatform().openedAddresses.empty());
    EXPECT_EQ(harness->GetPlatform().openedAddresses.back(),
              "market://details?id=com.arcadefour.games");
    // Not again in the next scene: it has been offered.
    main->LoadLevel();
    // The wait is longer than the 1.1 s after which the first offer was already showing, so a
    // repeated offer would be seen here.
    harness->StepSeconds(1.5f);
    EXPECT_FALSE(Dialog(*this, "DialogRateUs")->ActiveSelf());
}

TEST_F(PillarTest, NoRateUsAtLevelTenOrBelow) {
    harness->StepSeconds(1.5f);
    EXPECT_FALSE(Dialog(*this, "DialogRateUs")->ActiveSelf());
    // The default is false, so this also holds when the flag was never written, which is the
    // expected state without an offer.
    EXPECT_FALSE(AppSettings::GetValueBool("RateUs", false));
}

TEST_F(PillarTest, TheExitAnimationEndsTheAppHalfASecondLaterEvenWhenPaused) {
    // Opening the settings stops the game time first. The exit has to set the scale back to 1, as
    // checked below, so that its animation can run.
    main->OpenSettingsDialog();
    Dialog(*this, "DialogSettings")->GetComponent<DialogSettings>()->OnClick_Exit();
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    harness->StepSeconds(0.4f);
    EXPECT_FALSE(harness->GetPlatform().quitRequested);
    // The two waits bracket the half second: no quit at 0.4 s, quit by 0.6 s.
    harness->StepSeconds(0.2f);
    EXPECT_TRUE(harness->GetPlatform().quitRequested);
}

}  // namespace

namespace {

// Euler angles may come back as 0 to 360, so values above 180 are shifted to negative ones: 310
// becomes -50.
float Tilt(PillarTest& t) {
    const float x = t.Find("CameraMover")->GetTransform().LocalEulerAngles().x;
    return x > 180.0f ? x - 360.0f : x;
}

TEST_F(PillarTest, OnTheFirstLevelsTheTiltSliderShowsItselfThenRestsAtTheStoredTilt) {
    EXPECT_NEAR(Tilt(*this), -50.0f, 1e-3f);
    harness->StepSeconds(2.2f);  // 1.4 s of waiting, then a quarter into the show
    auto* slider = Find("Canvas/Perspective")->GetComponent<engine::Slider>();
    // Tilt follows the slider at -50 degrees for a full value of 1, so a value below 0.8 means a
    // tilt above -40, well clear of the looser -45 checked next.
    EXPECT_LT(slider->Value(), 0.8f);
    EXPECT_GT(Tilt(*this), -45.0f);
    // A quarter of the show is 0.8 s, so it lasts about 3.2 s and ends near 4.6 s; this brings the
    // total to 5.2 s, when the slider must be back at rest.
    harness->StepSeconds(3.0f);
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
    EXPECT_NEAR(Tilt(*this), -50.0f, 1e-3f);
}

class StoredTilt : public PillarTest {
public:
    // The tilt is stored as text and read back as a number; half the slider's range gives half the
    // full tilt, -25 degrees.
    void BeforeLoad() override {
        Utils::SetCurrentLevel(3);
        AppSettings::SetValue("Perspective3D", "0.5");
    }
};

TEST_F(StoredTilt, LaterLevelsStartAtTheStoredTiltAndSmallSliderMovesAreIgnored) {
    EXPECT_NEAR(Tilt(*this), -25.0f, 1e-3f);
    // Long enough to pass the 1.4 s wait of the first levels, so a show starting on level 3 would
    // have moved the slider by now.
    harness->StepSeconds(3.0f);
    auto* slider = Find("Canvas/Perspective")->GetComponent<engine::Slider>();
    EXPECT_FLOAT_EQ(slider->Value(), 0.5f);
    EXPECT_NEAR(Tilt(*this), -25.0f, 1e-3f);
    // A move of 0.005 is too small to count and leaves the camera at -25, while the move to 0.8
    // below is applied: 0.8 times -50 is -40.
    slider->SetValue(0.505f);
    EXPECT_NEAR(Tilt(*this), -25.0f, 1e-3f);
    slider->SetValue(0.8f);
    EXPECT_NEAR(Tilt(*this), -40.0f, 1e-3f);
    // The accepted move is also stored; the default of 0 would fail the check if nothing had been
    // written.
    EXPECT_NEAR(AppSettings::GetValueFloat("Perspective3D", 0.0f), 0.8f, 1e-5f);
}

}  // namespace
