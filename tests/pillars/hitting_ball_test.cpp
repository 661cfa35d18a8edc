// Shot-ball motion: launch, the keep-moving rule, reflections and the side-wall escape, the
// front border; the whole volley at 30, 60 and 144 frames a second.
#include "pillars/hitting_ball.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/ui/slider.h"
#include "pillars/pillar.h"
#include "tests/pillars/pillar_fixture.h"

namespace {

using engine::Vec3;

engine::SceneObject* Ball(Main& main) { return main.balls->CreateBall(); }

TEST_F(PillarTest, ALaunchAtOneAndAHalfTimesTheSpeedIsBroughtBackByTheFirstFixedStep) {
    engine::SceneObject* ball = Ball(*main);
    ASSERT_NE(ball, nullptr);
    EXPECT_NEAR(Speed(ball), 30.0f, 1e-3f);
    harness->StepFrames(1);  // one frame of 0.02 s: one fixed step
    EXPECT_GE(Speed(ball), 20.0f - 1e-3f);
    EXPECT_LE(Speed(ball), 21.0f);
}

TEST_F(PillarTest, TheLaunchFollowsTheShooterAim) {
    auto* slider = Find("Canvas/ShooterSlider")->GetComponent<engine::Slider>();
    slider->SetValue(0.5f);
    harness->StepFrames(1);  // the frame turns the shooter
    engine::SceneObject* ball = Ball(*main);
    const Vec3 v = ball->GetComponent<engine::RigidBody>()->Velocity();
    const float a = glm::radians(44.5f);
    EXPECT_NEAR(v.x, std::sin(a) * 30.0f, 1e-2f);
    EXPECT_NEAR(v.z, std::cos(a) * 30.0f, 1e-2f);
}

TEST_F(PillarTest, ABallSlowedToAQuarterUnitGetsAFreshDiagonal) {
    engine::SceneObject* ball = Ball(*main);
    auto* body = ball->GetComponent<engine::RigidBody>();
    body->SetVelocity({0.2f, 0.0f, 0.1f});
    ball->GetComponent<HittingBall>()->KeepMoving();
    const Vec3 v = body->Velocity();
    EXPECT_NEAR(glm::length(v), std::sqrt(50.0f), 1e-3f);
    EXPECT_FLOAT_EQ(std::fabs(v.x), 5.0f);
    EXPECT_FLOAT_EQ(std::fabs(v.z), 5.0f);
    EXPECT_EQ(v.y, 0.0f);
}

TEST_F(PillarTest, ABallBouncingBetweenTheSideWallsEscapesUpOrDownTheBoard) {
    engine::SceneObject* ball = Ball(*main);
    auto* hitting = ball->GetComponent<HittingBall>();
    auto* body = ball->GetComponent<engine::RigidBody>();
    hitting->wallHittingFirstZPos = ball->GetTransform().Position().z + 0.5f;
    hitting->wallHittingCounter = 3;  // not yet more than three
    body->SetVelocity({20.0f, 0.0f, 0.5f});
    hitting->KeepMoving();
    EXPECT_NEAR(body->Velocity().z, 0.5f, 1e-4f);
    hitting->wallHittingCounter = 4;
    hitting->KeepMoving();
    EXPECT_FLOAT_EQ(std::fabs(body->Velocity().z), 10.0f);
    // A ball that moved on along the board is left alone.
    hitting->wallHittingFirstZPos = ball->GetTransform().Position().z + 1.5f;
    body->SetVelocity({20.0f, 0.0f, 0.5f});
    hitting->KeepMoving();
    EXPECT_NEAR(body->Velocity().z, 0.5f, 1e-4f);
}

TEST(HittingBallRules, ContactsReflectTheOldVelocityAboutTheNamedSidesOrTheContactNormal) {
    const Vec3 old{3.0f, 0.0f, 4.0f};
    const struct {
        const char* name;
        Vec3 normal;
        Vec3 expected;
    } cases[] = {
        {"C", {0, 1, 0}, {3, 0, 4}},  // the floor never turns a ball
        {"Front", {0, 0, 1}, {3, 0, -4}},     {"BackWall", {0, 0, -1}, {3, 0, -4}},
        {"Left", {1, 0, 0}, {-3, 0, 4}},      {"Right2", {0, 0, 1}, {-3, 0, 4}},
        {"Cube1", {-1, 0.5f, 0}, {-3, 0, 4}},  // contact normal, flattened
        {"Cube2", {0, 1, 0}, {3, 0, 4}},       // from straight above: nothing to reflect
        {"Cube3", {1, 0, -0.5f}, {3, 0, 4}},   // already leaving the cube: goes on
    };
    for (const auto& c : cases) {
        const Vec3 v = HittingBall::VelocityAfterContact(c.name, c.normal, old);
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.name;
        EXPECT_NEAR(v.z, c.expected.z, 1e-5f) << c.name;
    }
}

TEST_F(PillarTest, TheFrontBorderTakesABallAtItsSecondTouch) {
    engine::SceneObject* ball = Ball(*main);
    auto* hitting = ball->GetComponent<HittingBall>();
    // Straight back at the front border: the first touch turns it, the second takes it.
    ball->GetComponent<engine::RigidBody>()->SetVelocity({0.0f, 0.0f, -20.0f});
    hitting->oldVel = {0.0f, 0.0f, -20.0f};
    harness->StepSeconds(0.1f);
    EXPECT_EQ(hitting->hittingFrontWallCounter, 1);
    EXPECT_GT(ball->GetComponent<engine::RigidBody>()->Velocity().z, 0.0f);
    ball->GetComponent<engine::RigidBody>()->SetVelocity({0.0f, 0.0f, -20.0f});
    hitting->oldVel = {0.0f, 0.0f, -20.0f};
    harness->StepSeconds(0.2f);
    EXPECT_TRUE(RunningBalls().empty());
}

TEST_F(PillarTest, ABallThatLeftTheBoardIsTakenOffAndTheVolleyCanEnd) {
    engine::SceneObject* ball = Ball(*main);
    ASSERT_NE(ball, nullptr);
    harness->StepFrames(1);
    ASSERT_EQ(RunningBalls().size(), 1u);
    // However it got there, a ball far off the board would keep the volley running for ever.
    ball->GetTransform().SetPosition({5806.0f, 0.15f, -10305.0f});
    harness->StepFrames(2);
    EXPECT_TRUE(RunningBalls().empty());
}

// A ball that meets a cube near its corner at cruising speed turns back off the corner, at any
// frame rate. Caught only after it has sunk deep into the cube, it would be pushed out of the
// nearest side face, sent sideways and on past the pillar.
class CornerHitAtFrameRate : public PillarTest, public ::testing::WithParamInterface<int> {
public:
    void SetUp() override { Start(1.0f / static_cast<float>(GetParam())); }
};

TEST_P(CornerHitAtFrameRate, ABallMeetingACubesCornerTurnsBack) {
    std::vector<Pillar*> pillars = main->StandingPillars();
    ASSERT_FALSE(pillars.empty());
    const Pillar* front = *std::min_element(pillars.begin(), pillars.end(), [](auto* a, auto* b) {
        return a->GetTransform().Position().z < b->GetTransform().Position().z;
    });
    const engine::SceneObject* cube = front->StandingCubes().front();
    const Vec3 c = cube->GetTransform().Position();
    const float half = cube->GetTransform().LossyScale().x * 0.5f;
    engine::SceneObject* ball = Ball(*main);
    harness->StepFrames(1);
    // Past the face's edge by a third of the ball's radius: the corner is what it meets.
    const float radius = ball->GetTransform().LossyScale().x * 0.5f;
    ball->GetTransform().SetPosition({c.x + half + radius / 3.0f, 0.15f, c.z - 2.0f});
    const Vec3 forward{0.0f, 0.0f, HittingBall::ballSpeed};
    ball->GetComponent<engine::RigidBody>()->SetVelocity(forward);
    ball->GetComponent<HittingBall>()->oldVel = forward;
    harness->StepSeconds(0.25f);
    EXPECT_LT(ball->GetComponent<engine::RigidBody>()->Velocity().z, 0.0f);
    EXPECT_LT(ball->GetTransform().Position().z, c.z);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, CornerHitAtFrameRate, ::testing::Values(30, 60, 144));

// A volley at one frame rate: every ball cruises flat at the set speed, cubes are hit, and
// the balls leave by the front border, after which the board is pushed once.
class VolleyAtFrameRate : public PillarTest, public ::testing::WithParamInterface<int> {
public:
    void SetUp() override { Start(1.0f / static_cast<float>(GetParam())); }
    // A board that one volley cannot clear.
    void BeforeLoad() override { Utils::SetCurrentLevel(9); }
};

TEST_P(VolleyAtFrameRate, BallsCruiseFlatHitCubesAndLeaveThenTheBoardIsPushed) {
    const int cubes = StandingCubes();
    const float boardZ = Find("Runtime/Pillars")->GetTransform().Position().z;
    main->ShooterSliderPointerUp();
    ASSERT_EQ(main->balls->shootingMode, Main::Balls::ShootingMode::Shooting);
    const float frame = 1.0f / static_cast<float>(GetParam());
    int checked = 0;
    std::map<int, float> launched;
    for (float t = 0.0f; t < 2.5f; t += frame) {
        harness->StepFrames(1);
        for (engine::SceneObject* ball : RunningBalls()) {
            // Until its first fixed step a ball still flies at its launch speed.
            const float born = launched.emplace(ball->Id(), engine::Time::time).first->second;
            if (engine::Time::time - born < engine::Time::fixedDeltaTime + frame) continue;
            EXPECT_GE(Speed(ball), 20.0f - 1e-2f);
            EXPECT_LE(Speed(ball), 21.0f + 1e-2f);
            EXPECT_NEAR(ball->GetTransform().Position().y, 0.15f, 1e-3f);
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
    harness->StepSeconds(12.0f);
    EXPECT_TRUE(RunningBalls().empty());
    EXPECT_LT(StandingCubes(), cubes);
    EXPECT_LT(Find("Runtime/Pillars")->GetTransform().Position().z, boardZ);
    // The next batch is in.
    const int batch = main->balls->ballsIncrement;
    EXPECT_EQ(main->balls->ballsCurrentlyLoaded, batch);
    EXPECT_EQ(Text("Board/TotalBalls/CanvasTotalBalls/TextArea"),
              "(" + std::to_string(batch * 5) + ")");
}

INSTANTIATE_TEST_SUITE_P(FrameRates, VolleyAtFrameRate, ::testing::Values(30, 60, 144));

}  // namespace
