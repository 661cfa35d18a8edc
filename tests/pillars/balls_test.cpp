// The ball magazine: batches, counters and indicators, balls bought between and during a
// volley, and the ball options.
#include <gtest/gtest.h>

#include "engine/render/mesh_view.h"
#include "engine/ui/slider.h"
#include "tests/pillars/pillar_fixture.h"

namespace {

using Mode = Main::Balls::ShootingMode;

// Of the 75 balls only whole batches count: 10 loaded and 60 pending make 70, and the other five
// appear in neither counter.
TEST_F(PillarTest, SeventyFiveBallsMakeSevenBatchesOfTenAndSixtyPending) {
    Main::Balls balls(*main);
    balls.Init(75);
    EXPECT_EQ(balls.ballsIncrement, 10);
    EXPECT_EQ(balls.ballsCurrentlyLoaded, 10);
    EXPECT_EQ(balls.ballsPending, 60);
    EXPECT_EQ(balls.shootingMode, Mode::BallsLoaded);
    EXPECT_EQ(Text("Board/TotalBalls/CanvasTotalBalls/TextArea"), "(60)");
    EXPECT_EQ(Text("Board/CanvasBallsSubCounter/TextArea"), "10");
    // Six more loads empty the magazine; the five left over are never loaded.
    int loads = 1;
    // Setting the mode to Stopped by hand stands in for the end of a volley. Nothing is shot
    // between loads, so the loaded count grows instead of being used up: 10 from Init plus six
    // times 10 is 70. The counter starts at 1 for the batch Init loaded, hence 7.
    while (balls.ballsPending > 0) {
        balls.shootingMode = Mode::Stopped;
        balls.LoadBalls();
        ++loads;
    }
    EXPECT_EQ(loads, 7);
    EXPECT_EQ(balls.ballsCurrentlyLoaded, 70);
}

TEST_F(PillarTest, LoadingGreysTheBatchIndicatorsFromTheLastDown) {
    Main::Balls balls(*main);
    balls.Init(70);
    auto grey = [this](int k) {
        auto* view = Find("Board/TotalBalls/ShootingBall" + std::to_string(k))
                         ->GetComponent<engine::MeshView>();
        // Grey is judged by alpha alone, with one half as the dividing line.
        return view->color.a < 0.5f;
    };
    // Of 70 balls ten are loaded and sixty wait, one indicator for each waiting batch, so all six
    // start lit.
    for (int k = 1; k <= 6; ++k) EXPECT_FALSE(grey(k)) << k;
    balls.shootingMode = Mode::Stopped;
    balls.LoadBalls();  // the second batch: 50 left, indicator 6
    EXPECT_TRUE(grey(6));
    EXPECT_FALSE(grey(5));
}

TEST_F(PillarTest, NoBatchLoadsWhileABallRunsOrAVolleyIsOn) {
    ASSERT_TRUE(main->balls->TryToShoot());
    EXPECT_EQ(main->balls->shootingMode, Mode::Shooting);
    EXPECT_FALSE(main->balls->TryToShoot());
    harness->StepSeconds(3.0f);  // all ten out, some still running
    ASSERT_TRUE(main->balls->HasRunningBalls());
    // The pending count is what gives a load away: a batch that went in would take ten balls out
    // of it.
    const int pending = main->balls->ballsPending;
    main->balls->LoadBalls();
    EXPECT_EQ(main->balls->ballsPending, pending);
    EXPECT_FALSE(main->balls->TryToShoot());
}

TEST_F(PillarTest, BallsBoughtBetweenVolleysAreLoadedAtOnce) {
    Main::Balls& balls = *main->balls;
    ASSERT_EQ(balls.ballsCurrentlyLoaded, 10);
    // With no volley on, the bought ten go straight into the magazine, 10 + 10 = 20, and
    // ballsUserAdded is back at zero, so no later shot adds them again.
    balls.AddUserBalls();
    EXPECT_EQ(balls.ballsCurrentlyLoaded, 20);
    EXPECT_EQ(balls.ballsUserAdded, 0);
    EXPECT_EQ(Text("Board/CanvasBallsSubCounter/TextArea"), "20");
    // The "+10" effect shows and goes after half a second.
    ASSERT_EQ(Find("Runtime/Misc")->GetTransform().Children().size(), 1u);
    harness->StepSeconds(0.6f);
    EXPECT_TRUE(Find("Runtime/Misc")->GetTransform().Children().empty());
}

TEST_F(PillarTest, BallsBoughtDuringAVolleyJoinAtItsNextShot) {
    Main::Balls& balls = *main->balls;
    ASSERT_TRUE(balls.TryToShoot());  // the first ball leaves at once
    EXPECT_EQ(balls.ballsCurrentlyLoaded, 9);
    balls.AddUserBalls();
    EXPECT_EQ(balls.ballsCurrentlyLoaded, 9);
    // During a volley the purchase waits in ballsUserAdded and leaves the loaded count alone until
    // the next shot.
    EXPECT_EQ(balls.ballsUserAdded, 10);
    harness->StepSeconds(0.26f);  // the second shot
    EXPECT_EQ(balls.ballsUserAdded, 0);
    // The shot takes in the waiting balls and also spends one: 9 + 10 - 1 = 18.
    EXPECT_EQ(balls.ballsCurrentlyLoaded, 18);
    // All twenty go out in the one volley.
    harness->StepSeconds(5.0f);
    // Two balls had left before this wait and the 18 still loaded leave during it, which makes the
    // twenty.
    EXPECT_EQ(balls.ballsCurrentlyLoaded, 0);
    EXPECT_EQ(balls.shootingMode, Mode::Stopped);
}

TEST_F(PillarTest, SpeedSliderAtHalfMakesBallsCruiseAtTen) {
    auto* slider = Find("Canvas/Dialogs/DialogBallSetup/BallSpeed")->GetComponent<engine::Slider>();
    slider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(HittingBall::ballSpeed, 10.0f);
    // The setting keeps the slider's own value, not the speed of 10 worked out from it.
    EXPECT_EQ(AppSettings::GetValue("BallSpeed"), "0.5");
    ASSERT_TRUE(main->balls->TryToShoot());
    harness->StepSeconds(0.5f);
    for (engine::SceneObject* ball : RunningBalls()) {
        EXPECT_GE(Speed(ball), 10.0f - 1e-3f);
        EXPECT_LE(Speed(ball), 11.0f + 1e-3f);
    }
}

TEST(BallSizeMapping, SliderAndStoredSizeAgreeBothWaysOverTheWholeSlider) {
    // The points lie on two straight lines that meet at slider 1. Up to there the size is 0.3
    // times the slider, so 0.8 gives 0.24; above it the size is 0.3 + 0.6 * (slider - 1), so 1.5
    // gives 0.6.
    const struct {
        float slider, size;
    } cases[] = {{0.5f, 0.15f}, {0.8f, 0.24f}, {1.0f, 0.3f}, {1.5f, 0.6f}, {2.0f, 0.9f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(Main::BallSizeForSlider(c.slider), c.size, 1e-5f) << c.slider;
        EXPECT_NEAR(Main::SliderForBallSize(c.size), c.slider, 1e-5f) << c.size;
    }
}

TEST_F(PillarTest, BallSizeSliderSizesRunningBallsAndTheBeamWalls) {
    ASSERT_TRUE(main->balls->TryToShoot());
    harness->StepFrames(2);
    auto* slider = Find("Canvas/Dialogs/DialogBallSetup/BallSize")->GetComponent<engine::Slider>();
    slider->SetValue(1.5f);
    // Unlike the speed, the size is stored after mapping: slider 1.5 is kept as 0.6.
    EXPECT_NEAR(AppSettings::GetValueFloat("BallSize", 0.0f), 0.6f, 1e-5f);
    for (engine::SceneObject* ball : RunningBalls()) {
        EXPECT_NEAR(ball->GetTransform().LocalScale().x, 0.6f, 1e-5f);
        // The centre sits at half the diameter, 0.6 / 2 = 0.3, so a resized ball has to be lifted
        // as well as scaled. The beam wall below follows to the same height.
        EXPECT_NEAR(ball->GetTransform().Position().y, 0.3f, 1e-5f);
    }
    EXPECT_NEAR(Find("Board/LeftSide/BeamWallLeftSide")->GetTransform().LocalPosition().y, 0.3f,
                1e-5f);
}

}  // namespace
