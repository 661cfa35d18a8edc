// The bubble game on its real scene: what a shot does to the board and the score, islands,
// locks, the mega target, the shots budget and its failure rules, board switching, stars,
// level end, and the progress Next and Retry store. Timed behaviour runs at 30, 60 and 144
// frames a second.
#include <cmath>
#include <set>

#include "bubbles/bubble_animations.h"
#include "bubbles/bubble_kinds.h"
#include "bubbles/level_button.h"
#include "engine/core/screen.h"
#include "foundation/app_settings.h"
#include "tests/bubbles/bubble_scene_support.h"

namespace {

// Twelve reds in rows 0 and 1, and a blue column at column 8 that keeps the level going.
const std::string TWELVE_REDS =
    "#^r^r^r^r^r^r^r^b|r^r^r^r^r^-^-^-^b|#^-^-^-^-^-^-^-^b|-^-^-^-^-^-^-^-^b";

// A green island of `size` (15 or 16) hanging from the board by one red at (0,1).
std::string IslandBoard(int size) {
    // Rows 1 and 2 already hold twelve greens, so row 3 adds four to make 16 or three to make 15.
    // Any other size also gives 15.
    const std::string row3 = size == 16 ? "g^g^g^g^-^-^-^-^b" : "g^g^g^-^-^-^-^-^b";
    return "#^r^-^-^-^-^-^-^b|-^g^g^g^g^g^g^-^b|#^g^g^g^g^g^g^-^b|" + row3;
}

// Begins with "|" so it can follow a two-row board as rows 2 and 3. Its blues in column 8 keep
// those rows occupied, so a test's first pop does not win the level by emptying them.
const std::string ANCHOR_ROWS = "|#^-^-^-^-^-^-^-^b|-^-^-^-^-^-^-^-^b";

}  // namespace

// StartLevel turns the value into a frame of 1/fps seconds, so 0.6 seconds is 18 frames at 30 but
// about 86 at 144.
INSTANTIATE_TEST_SUITE_P(FrameRates, BubbleTimedTest, ::testing::Values(30.0f, 60.0f, 144.0f));

// The shot at (1,5) touches the row 1 reds and through them all twelve. Each board bubble is worth
// 100 and the shot itself pays nothing: two are paid at once (200), and ten arrive with their
// labels, giving 1200.
TEST_P(BubbleTimedTest, TwelveBubblePopFliesTenLabelsAndPaysTheRestAtOnce) {
    StartLevel(TWELVE_REDS, 10, GetParam());
    Land("r", 1, 5);
    harness->StepSeconds(0.6f);
    for (int col = 1; col < 8; ++col) EXPECT_FALSE(HasBubble(0, col)) << col;
    EXPECT_TRUE(HasBubble(0, 8));
    EXPECT_EQ(LiveCopies("FlyingLabel"), 10);
    EXPECT_EQ(Main()->pointsCurrent, 200) << "the 11th and 12th are paid when they go";
    harness->StepSeconds(2.0f);
    EXPECT_EQ(Main()->pointsCurrent, 1200);
    EXPECT_EQ(LiveCopies("FlyingLabel"), 0);
}

// The shot at (0,2) pops the red at (0,1), the greens' only hold on the board. The island then
// goes according to its size: 15 bubbles give a label each, 16 share one big label that pays on
// landing.
TEST_P(BubbleTimedTest, IslandOfFifteenExplodesAndOfSixteenFalls) {
    for (int size : {15, 16}) {
        StartLevel(IslandBoard(size), 10, GetParam());
        Land("r", 0, 2);
        harness->StepSeconds(1.2f);
        EXPECT_TRUE(Main()->bubblesInfo->FindIslands().empty());
        EXPECT_FALSE(HasBubble(1, 1)) << size;
        EXPECT_TRUE(HasBubble(3, 8)) << "the anchor column stays";
        // The red's label has landed by now; the island's are on their way.
        EXPECT_EQ(LiveCopies("FlyingLabel"), size == 15 ? 15 : 1) << size;
        if (size == 16) {
            EXPECT_EQ(Main()->pointsCurrent, 100) << "paid when the big label lands";
        }
        harness->StepSeconds(6.0f);
        EXPECT_EQ(Main()->pointsCurrent, 100 + size * 100) << size;
        EXPECT_EQ(LiveCopies("FlyingLabel"), 0);
    }
}

// A match cannot pop the mega bubble, so the test cuts its support: the reds at (0,3) and (0,4)
// pop, and the mega at (1,4) goes as an island. The blue column remains, so the win comes from the
// target and not from empty rows.
TEST_P(BubbleTimedTest, RemovingTheMegaTargetWinsAfterItsDelay) {
    StartLevel("#^-^-^-^r^-^-^-^b|-^-^-^-^mega1^-^-^-^b" + ANCHOR_ROWS, 10, GetParam());
    const BubbleShooterLevel::BubbleInfo* mega = Main()->GetBubbleByRowCol(1, 4);
    ASSERT_NE(mega, nullptr);
    // On this nine-column board a mega bubble is drawn at 2.75 times the ordinary scale; the
    // 19-column test below expects 4.5.
    EXPECT_NEAR(mega->sceneObject->GetTransform().LocalScale().x,
                Main()->measures.bubbleScale * 2.75f, 1e-4f);
    Land("r", 0, 3);
    harness->StepSeconds(0.4f);
    EXPECT_TRUE(HasBubble(1, 4)) << "sticky and mega are never popped by a match";
    // Brings the time since the landing to 3.9 seconds, short of the 4-second wait even if that
    // had begun at once. The later 1.5 seconds take it to 5.4, past the wait's end.
    harness->StepSeconds(3.5f);
    EXPECT_FALSE(HasBubble(1, 4)) << "it fell with its island";
    EXPECT_TRUE(Main()->levelFinish);
    EXPECT_FALSE(Main()->levelWon) << "the win waits 4 seconds";
    EXPECT_GE(Main()->pointsCurrent, Main()->pointsMax);
    harness->StepSeconds(1.5f);
    EXPECT_TRUE(Main()->levelWon);
}

// Land clears isShootingEnable, and the game has to set it again. The checks fall 0.15 seconds
// either side of the roll time, several frames of slack even at 30 frames a second, where a frame
// is 0.033.
TEST_P(BubbleTimedTest, ShootingComesBackWhenTheNextBallHasRolledIn) {
    StartLevel(TWELVE_REDS, 10, GetParam());
    Land("g", 3, 7);  // beside the blues: the green attaches
    EXPECT_TRUE(HasBubble(3, 7));
    harness->StepSeconds(BubbleAnimations::BALL_ROLL_SECONDS - 0.15f);
    EXPECT_FALSE(Shooter()->isShootingEnable);
    harness->StepSeconds(0.3f);
    EXPECT_TRUE(Shooter()->isShootingEnable);
}

TEST_P(BubbleTimedTest, TheFlightTakesTheSameTimeAtAnyFrameRate) {
    StartLevel(TWELVE_REDS, 10, GetParam());
    Shooter()->givenDirection = {-0.2f, 1.0f, -0.1f};
    // DrawPath chooses the landing cell and lays the dots. It must run before the release, which
    // needs that cell, and before the count, from which the expected flight time is worked out.
    Shooter()->DrawPath();
    ASSERT_NE(Shooter()->currentlySelectedBubbleId, BubbleGrid::NO_ID);
    int dots = 0;
    for (engine::Transform* dot :
         harness->Find("BubbleShooterLevel/Dots")->GetTransform().Children()) {
        if (dot->Object().ActiveSelf()) ++dots;
    }
    ASSERT_GT(dots, 20);
    const float expected = static_cast<float>(dots - 2) / ShooterPath::FLIGHT_DOTS_PER_SECOND;
    Shooter()->ShooterPath_OnPointerUp({0.0f, 0.0f});
    harness->StepSeconds(expected + 0.3f);
    EXPECT_FALSE(Shooter()->inFlight);
    // The tolerance is two and a half frames plus 0.02 seconds: about 0.103 at 30 frames a second
    // and 0.037 at 144.
    EXPECT_NEAR(Shooter()->lastFlightSeconds, expected, 2.5f / GetParam() + 0.02f);
}

TEST_F(BubbleSceneTest, ShotsAndDotsAndSplash) {
    EXPECT_EQ(ShooterPath::DotsOnSegment(2.6f), 11);
    EXPECT_EQ(ShooterPath::DotsOnSegment(0.24f), 0);
    EXPECT_EQ(BubbleShooterLevel::SplashSeconds(1), 4.0f);
    EXPECT_EQ(BubbleShooterLevel::SplashSeconds(2), 4.0f);
    EXPECT_EQ(BubbleShooterLevel::SplashSeconds(3), 7.0f);
    EXPECT_EQ(BubbleShooterLevel::SplashSeconds(9), 7.0f);
    EXPECT_EQ(BubbleShooterLevel::SplashSeconds(10), 4.0f);
    StartLevel(TWELVE_REDS, 10);
    EXPECT_EQ(Shooter()->shotsCounter, 18);
    // Builds a 19-column board: rows 0 and 2 start with "#" and have 18 bubbles, row 1 has 19. The
    // wider board is given 24 shots where the nine-column one has 18.
    std::string wide = "#";
    for (int c = 1; c < 19; ++c) wide += "^r";
    wide += "|";
    for (int c = 0; c < 19; ++c) wide += (c ? "^" : "") + std::string("b");
    wide += "|#";
    for (int c = 1; c < 19; ++c) wide += "^b";
    StartLevel(wide, 10);
    EXPECT_EQ(Shooter()->shotsCounter, 24);
}

TEST_F(BubbleSceneTest, AimingAgainAtTheSameCellDoesNotRecompute) {
    StartLevel(TWELVE_REDS, 10);
    // Taken as a baseline, because loading the level may already have raised the counter. The 13
    // highlighted cells below are the twelve joined reds plus the landing cell.
    const int before = Main()->highlightComputations;
    Main()->HighlightNeighbors(PlaceholderAt(1, 5));
    Main()->HighlightNeighbors(PlaceholderAt(1, 5));
    EXPECT_EQ(Main()->highlightComputations, before + 1);
    EXPECT_EQ(Main()->highlightList.size(), 13u);
    Main()->HighlightNeighbors(PlaceholderAt(1, 6));
    EXPECT_EQ(Main()->highlightComputations, before + 2);
}

// The shot at (0,3) matches the plain blue at (0,2) and the locked one at (0,1). That pop removes
// (0,2) but costs (0,1) only its lock; the next shot lands in the freed (0,2) and pops it.
TEST_F(BubbleSceneTest, ALockBreaksOnOnePopAndTheBubbleGoesOnTheNext) {
    StartLevel("#^b:locker^b^-^-^-^-^-^b|-^-^-^-^-^-^-^-^b" + ANCHOR_ROWS, 10);
    const BubbleShooterLevel::BubbleInfo* locked = Main()->GetBubbleByRowCol(0, 1);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->bubbleType, "b");
    EXPECT_TRUE(static_cast<bool>(locked->locker));
    Land("b", 0, 3);
    harness->StepSeconds(1.5f);
    EXPECT_FALSE(HasBubble(0, 2));
    ASSERT_TRUE(HasBubble(0, 1)) << "the lock breaks, the bubble stays";
    EXPECT_FALSE(static_cast<bool>(Main()->GetBubbleByRowCol(0, 1)->locker));
    Land("b", 0, 2);
    harness->StepSeconds(1.5f);
    EXPECT_FALSE(HasBubble(0, 1));
}

// The shot beside the red at (2,1) empties row 2, the last row with bubbles below row 1. The win
// follows within a second while 17 blues stay above, without the 4 seconds a mega target takes.
TEST_F(BubbleSceneTest, WonAsSoonAsRowsTwoAndBelowAreEmpty) {
    StartLevel("#^b^b^b^b^b^b^b^b|b^b^b^b^b^b^b^b^b|#^r^-^-^-^-^-^-^-", 10);
    EXPECT_FALSE(Main()->levelFinish);
    Land("r", 2, 2);
    harness->StepSeconds(1.0f);
    EXPECT_TRUE(HasBubble(0, 1)) << "rows 0 and 1 still hold bubbles";
    EXPECT_TRUE(Main()->levelWon);
    EXPECT_TRUE(Active("Canvas/BubbleShooterCanvas/LevelWinPanel"));
    EXPECT_FALSE(Active("Canvas/BubbleShooterCanvas/LevelFailedPanel"));
}

TEST_F(BubbleSceneTest, StarsAtHalfThreeQuartersAndNineTenths) {
    StartLevel(TWELVE_REDS, 10);
    ASSERT_EQ(Main()->pointsMax, 1600);
    // With a maximum of 1600 (sixteen bubbles at 100) the thresholds are 800, 1200 and 1440. Each
    // is tried together with the value one point below it, in rising order as a score grows.
    const std::pair<int, int> steps[] = {{799, 0},  {800, 1},  {1199, 1},
                                         {1200, 2}, {1439, 2}, {1440, 3}};
    for (const auto& [points, stars] : steps) {
        Main()->pointsCurrent = points;
        harness->StepSeconds(0.5f);
        EXPECT_EQ(Main()->currentStarNum, stars) << points;
    }
}

TEST_F(BubbleSceneTest, TheLastShotFailsWhenItMissesOrWhenTheNextBallIsReady) {
    // Released without a landing cell: the counter shows 0 and the level fails at once.
    StartLevel(TWELVE_REDS, 10);
    // UpdateShotsCounter adds its argument, so 1 minus the current count leaves exactly one shot:
    // from 18 it adds -17.
    Shooter()->UpdateShotsCounter(1 - Shooter()->shotsCounter);
    Shooter()->currentlySelectedBubbleId = BubbleGrid::NO_ID;
    Main()->HighlightNeighbors(BubbleGrid::NO_ID);
    Shooter()->ShooterPath_OnPointerUp({0.0f, 0.0f});
    harness->StepFrames(3);
    EXPECT_EQ(Shooter()->shotsCounter, 0);
    EXPECT_TRUE(Main()->levelFinish);
    EXPECT_TRUE(Active("Canvas/BubbleShooterCanvas/LevelFailedPanel"));

    // A last shot that only attaches fails when the next ball has rolled in.
    StartLevel(TWELVE_REDS, 10);
    Shooter()->UpdateShotsCounter(1 - Shooter()->shotsCounter);
    Land("g", 3, 7);
    EXPECT_EQ(Shooter()->shotsCounter, 0);
    // The counter is already 0 here, yet the level is not over: failure waits for the next ball,
    // so it falls between 0.5 and 1.1 seconds after the landing.
    harness->StepSeconds(0.5f);
    EXPECT_FALSE(Main()->levelFinish);
    harness->StepSeconds(0.6f);
    EXPECT_TRUE(Main()->levelFinish);
    EXPECT_FALSE(Main()->levelWon);
    EXPECT_TRUE(Active("Canvas/BubbleShooterCanvas/LevelFailedPanel"));
}

TEST_F(BubbleSceneTest, SwitchingDuringTheFlightDoesNothing) {
    StartLevel(TWELVE_REDS, 10);
    Shooter()->givenDirection = {-0.2f, 1.0f, -0.1f};
    Shooter()->DrawPath();
    const std::string centre = Shooter()->shootingBubbleType;
    const std::string left = Shooter()->shootingBubbleTypeLeft;
    Shooter()->ShooterPath_OnPointerUp({0.0f, 0.0f});
    harness->StepFrames(2);
    ASSERT_TRUE(Shooter()->inFlight);
    Shooter()->ShooterPath_OnSwitchLeft();
    EXPECT_EQ(Shooter()->shootingBubbleType, centre);
    EXPECT_EQ(Shooter()->shootingBubbleTypeLeft, left);
    harness->StepSeconds(2.0f);
    ASSERT_TRUE(Shooter()->isShootingEnable);
    // Read again after the flight, because the next ball has moved up and the earlier values may
    // no longer describe the shooter.
    const std::string now = Shooter()->shootingBubbleType;
    const std::string nowLeft = Shooter()->shootingBubbleTypeLeft;
    Shooter()->ShooterPath_OnSwitchLeft();
    EXPECT_EQ(Shooter()->shootingBubbleType, nowLeft);
    EXPECT_EQ(Shooter()->shootingBubbleTypeLeft, now);
}

// The shot pops the 17 reds and leaves the blue at (0,1), so 1700 of 1800 points is about 94
// percent, above the nine tenths that three stars need. Retry is clicked first, since Next changes
// the stored levels it is checked against.
TEST_F(BubbleSceneTest, NextStoresTheWinAndRetryStoresNothing) {
    StartLevel("#^b^-^-^-^-^-^-^-|r^r^r^r^r^r^r^r^r|#^r^r^r^r^r^r^r^r", 5, 60.0f, 3);
    Land("r", 0, 2);
    harness->StepSeconds(1.0f);
    ASSERT_TRUE(Main()->levelWon);
    Main()->OnClick_RetryLevel();
    EXPECT_EQ(Utils::HighiestLevelWon(), 3);
    EXPECT_EQ(Utils::CurrentLevel(), 5);
    Main()->OnClick_NextLevel();
    EXPECT_EQ(Utils::HighiestLevelWon(), 5);
    EXPECT_EQ(Utils::CurrentLevel(), 6);
    EXPECT_EQ(BubbleShooterLevel::GetBestStars(5), 3) << "17 of 18 bubbles paid";
}

TEST_F(BubbleSceneTest, LevelButtonsBeyondTheNextLevelAreLocked) {
    StartLevel(TWELVE_REDS, 3, 60.0f, 5);
    Main()->OnClick_LevelScreenShow();
    harness->StepFrames(2);
    ASSERT_TRUE(Active("Canvas/BubbleShooterCanvas/LevelsScreen"));
    engine::SceneObject* grid = harness->Find("Canvas/BubbleShooterCanvas/LevelsScreen/Grid");
    // Children are counted from 0 and levels from 1, so child 5 is level 6. With level 5 the
    // highest won, 6 is the last open button and 7 the first locked one.
    LevelButton* six = grid->GetTransform().GetChild(5)->Object().GetComponent<LevelButton>();
    LevelButton* seven = grid->GetTransform().GetChild(6)->Object().GetComponent<LevelButton>();
    ASSERT_EQ(six->Number(), 6);
    ASSERT_EQ(seven->Number(), 7);
    seven->OnClick_LevelButton();
    EXPECT_EQ(Utils::CurrentLevel(), 3) << "locked";
    EXPECT_TRUE(grid->GetTransform().GetChild(6)->Find("Lock")->Object().ActiveSelf());
    six->OnClick_LevelButton();
    EXPECT_EQ(Utils::CurrentLevel(), 6);
}

TEST_F(BubbleSceneTest, UnknownCodesStayEmptyAndAreLoggedOnce) {
    StartLevel("#^zz^zz^r^r^r^r^r^r|-^-^-^-^-^-^-^-^b" + ANCHOR_ROWS, 10);
    EXPECT_FALSE(HasBubble(0, 1));
    EXPECT_FALSE(HasBubble(0, 2));
    EXPECT_TRUE(HasBubble(0, 3));
    int lines = 0;
    for (const std::string& line : harness->LogLines()) {
        if (line.find("no bubble kind \"zz\"") != std::string::npos) ++lines;
    }
    EXPECT_EQ(lines, 1);
    // Six reds in row 0 and three blues in column 8 make nine bubbles, or 900 points; the two
    // unknown cells add nothing.
    EXPECT_EQ(Main()->pointsMax, 900) << "only real bubbles count";
}

TEST_F(BubbleSceneTest, MegaBubbleIsBiggerOnDenseLevels) {
    std::string row0 = "#";
    for (int c = 1; c < 19; ++c) row0 += "^b";
    std::string row1;
    for (int c = 0; c < 19; ++c) row1 += (c ? "^" : "") + std::string(c == 9 ? "mega1" : "-");
    StartLevel(row0 + "|" + row1, 10);
    const BubbleShooterLevel::BubbleInfo* mega = Main()->GetBubbleByRowCol(1, 9);
    ASSERT_NE(mega, nullptr);
    EXPECT_NEAR(mega->sceneObject->GetTransform().LocalScale().x,
                Main()->measures.bubbleScale * 4.5f, 1e-4f);
}

TEST_F(BubbleSceneTest, TheDeveloperSwitchGeneratesLevelsAndPlaysTheLast) {
    BubbleShooterLevel::genMode = true;
    // The marker file has to be written in this callback: the data folder belongs to the harness
    // StartLevel has just made, and the scene is loaded right after.
    StartLevel(TWELVE_REDS, 10, 60.0f, 0, [this] {
        std::ofstream(harness->GetPlatform().dataFolder + Utils::SUPER_USER_MARKER) << "";
    });
    EXPECT_FALSE(BubbleShooterLevel::genMode);
    EXPECT_EQ(Main()->levelManager.LevelCount(), 10 + BubbleShooterLevel::GENERATED_LEVELS_PER_RUN);
    EXPECT_EQ(Utils::CurrentLevel(), Main()->levelManager.LevelCount());
    EXPECT_EQ(Main()->measures.numCols, 19);
    EXPECT_EQ(Main()->currentLevelDef->rows, 25);
}

// The board fills a portrait screen's width and stands in the middle of a wide one, never
// wider than a 9:16 screen shows; the walls stand at its edges, and the backdrop shows beside
// it only there.
TEST_F(BubbleSceneTest, TheBoardFitsPortraitAndWideScreens) {
    // Both portrait widths are 20 times width over height: 540/960 gives 11.25 and 540/1200 gives
    // 9. By that rule 1280x720 would get about 35.6, so it shows the cap at 11.25.
    const std::tuple<int, int, float> screens[] = {
        {540, 960, 11.25f}, {1280, 720, 11.25f}, {540, 1200, 9.0f}};
    for (const auto& [width, height, boardWidth] : screens) {
        // StartLevel copies these two into the harness definition, so they must be set before it
        // is called.
        screenWidth = width;
        screenHeight = height;
        StartLevel(TWELVE_REDS, 10);
        EXPECT_NEAR(Main()->measures.boardWidth, boardWidth, 0.05f) << width << "x" << height;
        EXPECT_NEAR(Main()->measures.bubbleScale, std::min(boardWidth / 9.0f, 2.0f), 0.01f);
        EXPECT_NEAR(harness->Find("BubbleShooterLevel/Walls/Right")->GetTransform().Position().x,
                    boardWidth / 2.0f, 0.05f);
        EXPECT_NEAR(harness->Find("BubbleShooterLevel/Walls/Left")->GetTransform().Position().x,
                    -boardWidth / 2.0f, 0.05f);
        // The backdrop is drawn only where the board leaves the screen's sides free.
        EXPECT_EQ(harness->Find("BubbleShooterLevel/Backdrop")->ActiveSelf(), width > 1000)
            << width << "x" << height;
    }
}

// A landscape or full-screen window only scales the portrait screen: the level goes on. A
// logical screen of another shape (an exact phone size) restarts it, with its walls moved.
TEST_F(BubbleSceneTest, OnlyAReshapedScreenRestartsTheLevelNotAResizedWindow) {
    StartLevel(TWELVE_REDS, 3);
    // Takes the counter from 18 to 13, so that a restart, which sets it back to 18, can be told
    // from a level that went on.
    Shooter()->UpdateShotsCounter(-5);
    const int shots = Shooter()->shotsCounter;
    for (const auto& [w, h] : {std::pair{900, 600}, std::pair{1920, 1080}, std::pair{541, 977}}) {
        engine::Screen::FitInto(w, h);
        harness->StepSeconds(1.1f);
    }
    ASSERT_NE(Main(), nullptr);
    EXPECT_EQ(Shooter()->shotsCounter, shots) << "the level went on";
    engine::Screen::SetExactly(540, 1200);
    harness->StepSeconds(1.1f + BubbleShooterLevel::SplashSeconds(3) + 1.2f);
    ASSERT_NE(Main(), nullptr);
    EXPECT_EQ(Shooter()->shotsCounter, 18) << "the level started again";
    EXPECT_NEAR(Main()->measures.boardWidth, 9.0f, 0.05f);
}

namespace {

// Only queues the event; the test has to step a frame for it to act, and a key stays held until
// its UP is queued.
void PressKey(engine::Harness& h, engine::Key key, bool down) {
    h.GetEngine().QueueKeyEvent(
        {down ? engine::KeyEvent::Kind::DOWN : engine::KeyEvent::Kind::UP, key});
}

// Measured from the positive x axis, so 0 is right, 90 is up and 180 is left; a direction of
// (-0.2, 1) gives about 101. The z part is ignored.
float AimDegrees(const ShooterPath& shooter) {
    return glm::degrees(std::atan2(shooter.givenDirection.y, shooter.givenDirection.x));
}

}  // namespace

// Held long, an arrow stops the aim just above the side it turns to, and the path it shows
// still lands; the stick turns the same way. Once the level screen covers the board the keys
// work its focus instead: Space shoots nothing.
TEST_F(BubbleSceneTest, TheArrowsStopAboveTheSidesAndTheKeysLeaveACoveredBoardAlone) {
    StartLevel(TWELVE_REDS, 3);
    PressKey(*harness, engine::Key::RIGHT, true);
    harness->StepSeconds(3.0f);
    PressKey(*harness, engine::Key::RIGHT, false);
    harness->StepFrames(1);
    EXPECT_NEAR(AimDegrees(*Shooter()), ShooterPath::KEY_AIM_MIN_DEGREES, 0.01f);
    EXPECT_NE(Shooter()->currentlySelectedBubbleId, BubbleGrid::NO_ID);

    harness->GetEngine().QueueStick({-1.0f, 0.0f});
    // The aim starts from the right-hand stop and has to swing across to the other side, hence the
    // longer time. The left limit mirrors the right one about straight up.
    harness->StepSeconds(4.0f);
    harness->GetEngine().QueueStick({0.0f, 0.0f});
    harness->StepFrames(1);
    EXPECT_NEAR(AimDegrees(*Shooter()), 180.0f - ShooterPath::KEY_AIM_MIN_DEGREES, 0.01f);

    Main()->OnClick_LevelScreenShow();
    harness->StepFrames(1);
    const int shots = Shooter()->shotsCounter;
    PressKey(*harness, engine::Key::SPACE, true);
    harness->StepFrames(2);
    PressKey(*harness, engine::Key::SPACE, false);
    harness->StepSeconds(1.0f);
    EXPECT_EQ(Shooter()->shotsCounter, shots);
    EXPECT_FALSE(Shooter()->inFlight);
}
