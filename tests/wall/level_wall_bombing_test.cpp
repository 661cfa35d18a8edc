// The wall game on its real scene: the wall as built, aiming and the target mark, shots in
// both firing modes, the burst of a ball into the exploding sphere, cubes coming loose, the
// progress bar and completion, failure at the 20th ball, and the firing-mode setting.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/toggle.h"
#include "shell/banner.h"
#include "tests/wall/wall_fixture.h"
#include "wall/bullet.h"
#include "wall/wall_auto_player.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
constexpr float K = LevelWallBombing::CUBE_FACTOR;
constexpr float FRAME = 0.02f;

engine::RigidBody& Body(SceneObject* object) { return *object->GetComponent<engine::RigidBody>(); }

float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

// ---- The wall as built ----

TEST_F(WallTest, BuildsThirtyRowsOfThirtyOneFixedCubesInPlace) {
    EXPECT_EQ(LevelWallBombing::totalBuildingCubes, 930);
    EXPECT_EQ(LevelWallBombing::remainingBuildingCubes, 930);
    ASSERT_EQ(Cubes().size(), 930u);
    for (int r = 0; r < 30; ++r) {
        for (int c = -15; c <= 15; ++c) {
            SceneObject* cube = Cube(r, c);
            ASSERT_NE(cube, nullptr);
            EXPECT_TRUE(cube->ActiveInHierarchy());
            EXPECT_TRUE(Body(cube).IsKinematic());
            const Vec3 p = cube->GetTransform().LocalPosition();
            EXPECT_NEAR(p.x, c * K, 1e-5f);
            EXPECT_NEAR(p.y, r * K + K / 2, 1e-5f);
            EXPECT_NEAR(p.z, -K / 2, 1e-5f);
            EXPECT_NEAR(cube->GetTransform().LocalScale().x, K, 1e-6f);
        }
    }
    // The templates stay hidden; the sphere waits, hidden, behind the wall's middle.
    EXPECT_FALSE(Find("LevelWallBombing/Pivots/BuildingCube")->ActiveSelf());
    EXPECT_FALSE(Find("LevelWallBombing/Pivots/Balls/Ball1001")->ActiveSelf());
    SceneObject* sphere = Find("LevelWallBombing/StandArea/ExplodingSphere");
    EXPECT_FALSE(sphere->ActiveSelf());
    EXPECT_EQ(sphere->GetTransform().LocalPosition(), Vec3(0.0f, 2.75f, K));
    EXPECT_NEAR(sphere->GetTransform().LocalScale().x, 1.8333334f, 1e-5f);
    EXPECT_EQ(level->ballsCounter, 20);
    EXPECT_EQ(BallsCounterText(), "20");
}

TEST_F(WallTest, AReloadBuildsAFreshWall) {
    FreeCubes(100);
    harness->StepSeconds(1.0f);
    harness->GetEngine().LoadScene(LevelWallBombing::SCENE_NAME);
    harness->StepFrames(2);
    Refresh();
    EXPECT_EQ(LevelWallBombing::totalBuildingCubes, 930);
    EXPECT_EQ(LevelWallBombing::remainingBuildingCubes, 930);
    EXPECT_EQ(Cubes().size(), 930u);
    EXPECT_FLOAT_EQ(level->percentDroppedForUI, 0.0f);
}

// ---- Aiming ----

TEST_F(WallTest, AimingTurnsTheGunWithinItsClampedRangeAndMarksWhereTheRayMeetsTheWall) {
    struct Case {
        float ax, ay;      // touch offset from the pad's centre, in units of its reach
        float pitch, yaw;  // expected gun angles
        bool onWall;       // the full turn reaches past the wall's edges
    };
    const Case cases[] = {
        {0.0f, 0.0f, -9.0f, 0.0f, true},
        {0.5f, 0.0f, -9.0f, -8.5f, true},
        {0.0f, 0.9f, 4.5f, 0.0f, true},
        {0.0f, -1.0f, -24.0f, 0.0f, false},
        {-1.0f, 0.6f, 0.0f, 17.0f, false},
        {3.0f, -4.0f, -24.0f, -17.0f, false},  // past the pad's edge: clamped
    };
    SceneObject* gun = Find("LevelWallBombing/GunArea");
    SceneObject* mark = Find("LevelWallBombing/StandArea/TargetMark");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ax) + ", " + std::to_string(c.ay));
        level->AimShooter(PadPoint(c.ax, c.ay));
        const Vec3 e = gun->GetTransform().LocalEulerAngles();
        EXPECT_NEAR(Signed(e.x), c.pitch, 1e-3f);
        EXPECT_NEAR(Signed(e.y), c.yaw, 1e-3f);
        EXPECT_NEAR(Signed(e.z), 0.0f, 1e-3f);
        // The mark sits on the wall's front face, on the gun's line; past the wall it hides.
        ASSERT_EQ(mark->ActiveSelf(), c.onWall);
        if (!c.onWall) continue;
        const Vec3 hit = mark->GetTransform().Position();
        EXPECT_NEAR(hit.z, -K, 0.02f);
        const Vec3 from = gun->GetTransform().Position();
        const Vec3 along = glm::normalize(hit - from);
        EXPECT_GT(glm::dot(along, gun->GetTransform().Forward()), 0.9999f);
    }
    // Resting aim: the middle of the wall.
    level->AimShooter(PadPoint());
    EXPECT_NEAR(mark->GetTransform().Position().x, 0.0f, 0.01f);
    EXPECT_NEAR(mark->GetTransform().Position().y, 2.75f, 0.05f);
}

TEST_F(WallTest, TheAimReachesEveryCubeOfTheWall) {
    SceneObject* mark = Find("LevelWallBombing/StandArea/TargetMark");
    WallAutoPlayer* player = Find("LevelWallBombing")->AddComponent<WallAutoPlayer>();
    int reached = 0;
    for (SceneObject* cube : Cubes()) {
        const Vec3 centre = cube->GetTransform().Position();
        const std::optional<engine::Vec2> pad = player->PadPointFor(centre);
        if (!pad) continue;
        level->AimShooter(*pad);
        if (!mark->ActiveSelf()) continue;
        const Vec3 hit = mark->GetTransform().Position();
        reached += std::abs(hit.x - centre.x) <= K / 2 && std::abs(hit.y - centre.y) <= K / 2;
    }
    EXPECT_EQ(reached, 930);
}

TEST_F(WallTest, TheMarkShowsThroughAHoleOnWhatStandsBehindTheWall) {
    // Knock out the cubes around the middle; 0.4 s later they are out of the ray's layers.
    SceneObject* sphere = Find("LevelWallBombing/StandArea/ExplodingSphere");
    for (SceneObject* cube : Cubes()) {
        const Vec3 p = cube->GetTransform().Position();
        if (std::abs(p.x) < 0.6f && std::abs(p.y - 2.75f) < 0.6f) {
            cube->GetComponent<SmashItCube>()->Touched(*sphere);
        }
    }
    harness->StepSeconds(1.0f);
    SceneObject* mark = Find("LevelWallBombing/StandArea/TargetMark");
    level->AimShooter(PadPoint());
    ASSERT_TRUE(mark->ActiveSelf());
    EXPECT_GT(mark->GetTransform().Position().z, 0.5f);  // behind the wall
    level->AimShooter(PadPoint(0.0f, 0.5f));
    ASSERT_TRUE(mark->ActiveSelf());
    EXPECT_NEAR(mark->GetTransform().Position().z, -K, 0.02f);  // on the wall again
}

// ---- Firing ----

// Frames until the balls counter shows `text`, or -1 within `maxFrames`.
int FramesUntilCounter(WallTest& test, const std::string& text, int maxFrames) {
    for (int frame = 1; frame <= maxFrames; ++frame) {
        test.harness->StepFrames(1);
        if (test.BallsCounterText() == text) return frame;
    }
    return -1;
}

TEST_F(WallTest, AutomaticModeFiresEveryPointEightSecondsWhileTheFingerIsDown) {
    ASSERT_TRUE(level->isShootModeAutomatic);
    const engine::Vec2 aim = PadPoint(0.0f, -0.8f);
    harness->PointerDown(aim.x, aim.y);
    // The down's frame, then 0.8 s (give or take a frame of clock rounding).
    EXPECT_NEAR(FramesUntilCounter(*this, "19", 100), 41, 1);
    EXPECT_NEAR(FramesUntilCounter(*this, "18", 100), 40, 1);
    EXPECT_NEAR(FramesUntilCounter(*this, "17", 100), 40, 1);
}

TEST_F(WallTest, LiftingTheFingerInAutomaticModeStopsAfterTheShotAlreadyWaiting) {
    const engine::Vec2 aim = PadPoint(0.0f, -0.8f);
    harness->PointerDown(aim.x, aim.y);
    ASSERT_GT(FramesUntilCounter(*this, "19", 100), 0);
    harness->StepSeconds(0.3f);  // the next shot is waiting now
    harness->PointerUp(aim.x, aim.y);
    harness->StepFrames(1);
    EXPECT_FALSE(level->continueShooting);
    EXPECT_GT(FramesUntilCounter(*this, "18", 100), 0);
    harness->StepSeconds(4.0f);
    EXPECT_EQ(BallsCounterText(), "18");
    EXPECT_EQ(level->ballsCounter, 18);
}

TEST_F(WallTest, ASecondFingerInAutomaticModeKeepsOneSeriesAtTheSameRate) {
    const engine::Vec2 aim = PadPoint(0.0f, -0.8f);
    harness->PointerDown(aim.x, aim.y, 0);
    harness->StepSeconds(0.3f);
    harness->PointerDown(aim.x + 5.0f, aim.y, 1);
    // Both fingers held for four seconds: five shots, 0.8 s apart, as with one finger.
    harness->StepSeconds(3.75f);
    EXPECT_EQ(level->ballsCounter, 15);
    // Lifting and pressing again while a shot waits goes on with that same series.
    harness->PointerUp(aim.x, aim.y, 0);
    harness->PointerUp(aim.x + 5.0f, aim.y, 1);
    harness->StepFrames(1);
    harness->PointerDown(aim.x, aim.y, 0);
    harness->StepSeconds(4.0f);
    EXPECT_EQ(level->ballsCounter, 10);
}

TEST_F(WallTest, SingleShotModeFiresOneBallFourTenthsOfASecondAfterTheFingerLifts) {
    level->isShootModeAutomatic = false;
    const engine::Vec2 aim = PadPoint(0.0f, -0.8f);
    harness->PointerDown(aim.x, aim.y);
    harness->StepSeconds(2.0f);
    EXPECT_EQ(BallsCounterText(), "20");  // holding fires nothing
    harness->PointerUp(aim.x, aim.y);
    EXPECT_NEAR(FramesUntilCounter(*this, "19", 100), 21, 1);
    harness->StepSeconds(3.0f);
    EXPECT_EQ(BallsCounterText(), "19");
}

TEST_F(WallTest, AShotBallLeavesTheMuzzleAlongTheAimAtTwelveUnitsASecond) {
    level->isShootModeAutomatic = false;
    const engine::Vec2 aim = PadPoint(0.4f, -0.3f);
    harness->PointerDown(aim.x, aim.y);
    harness->PointerUp(aim.x, aim.y);
    ASSERT_GT(FramesUntilCounter(*this, "19", 100), 0);
    harness->StepFrames(2);
    ASSERT_EQ(BallsInFlight(), 1);
    SceneObject* ball =
        &Find("LevelWallBombing/Pivots/Balls")->GetTransform().GetChild(1)->Object();
    auto* bullet = ball->GetComponent<Bullet>();
    ASSERT_NE(bullet, nullptr);
    const Vec3 muzzle = Find("LevelWallBombing/GunArea/Gun/GunBody")->GetTransform().Position();
    EXPECT_LT(glm::length(bullet->startingPosition - muzzle), 1e-4f);
    const Vec3 forward = Find("LevelWallBombing/GunArea")->GetTransform().Forward();
    const Vec3 v = Body(ball).Velocity();
    EXPECT_NEAR(glm::length(v), 12.0f, 1e-3f);
    EXPECT_GT(glm::dot(glm::normalize(v), forward), 0.9999f);
}

// The burst blows the cubes it freed out of the wall, at any display rate: the sphere must
// take part in the step after the one that freed them, however the frames fall between steps.
// Each rate fires at four spots, each after another number of idle frames, so that the burst
// lands at another point between two steps.
TEST_F(WallTest, ABurstBlowsItsCubesOutOfTheWallAtAnyFrameRate) {
    const engine::Vec2 spots[] = {{-0.6f, 0.5f}, {0.6f, 0.5f}, {-0.6f, -0.5f}, {0.6f, -0.5f}};
    for (const float frameSeconds : {1.0f / 30.0f, 0.02f, 1.0f / 60.0f, 1.0f / 144.0f}) {
        Start(frameSeconds);
        level->isShootModeAutomatic = false;
        SceneObject* sphere = Find("LevelWallBombing/StandArea/ExplodingSphere");
        std::vector<bool> loose(Cubes().size(), false);
        for (int shot = 0; shot < 4; ++shot) {
            SCOPED_TRACE("frame " + std::to_string(frameSeconds) + ", shot " +
                         std::to_string(shot));
            harness->StepFrames(shot);
            const engine::Vec2 p = PadPoint(spots[shot].x, spots[shot].y);
            harness->PointerDown(p.x, p.y);
            harness->PointerUp(p.x, p.y);
            int frames = 0;
            while (!sphere->ActiveSelf() && frames < 300) {
                harness->StepFrames(1);
                ++frames;
            }
            ASSERT_TRUE(sphere->ActiveSelf());
            harness->StepSeconds(1.0f);
            int freed = 0;
            int blownOut = 0;
            const std::vector<SceneObject*> cubes = Cubes();
            for (std::size_t i = 0; i < cubes.size(); ++i) {
                if (loose[i] || Body(cubes[i]).IsKinematic()) continue;
                loose[i] = true;
                ++freed;
                const int r = static_cast<int>(i) / 31;
                const int c = static_cast<int>(i) % 31 + LevelWallBombing::FIRST_COLUMN;
                const Vec3 slot{c * K, r * K + K / 2, -K / 2};
                if (glm::length(cubes[i]->GetTransform().Position() - slot) > K) ++blownOut;
            }
            EXPECT_GT(freed, 30);
            // Cubes at the crater's rim may stay caught between their fixed neighbours.
            EXPECT_GT(blownOut, freed * 3 / 4) << blownOut << " of " << freed;
        }
    }
}

// A ball bursts on the wall's face wherever it is aimed (it does not slip through the thin
// cubes), the sphere flashes where it burst, and the cubes it touched come loose.
TEST_F(WallTest, ABallBurstsIntoTheSphereOnTheWallAndFreesTheCubesItTouches) {
    // Two rounds on fresh walls, so that no shot flies into an earlier crater.
    const engine::Vec2 rounds[2][4] = {
        {{0.0f, 0.0f}, {0.8f, 0.7f}, {-0.8f, -0.6f}, {-0.5f, 0.9f}},
        // Near the wall's corners (the full turn reaches a little past them).
        {{0.85f, 0.85f}, {-0.85f, -0.85f}, {0.85f, -0.85f}, {-0.85f, 0.85f}},
    };
    for (const auto& round : rounds) {
        harness->GetEngine().LoadScene(LevelWallBombing::SCENE_NAME);
        harness->StepFrames(2);
        Refresh();
        level->isShootModeAutomatic = false;
        SceneObject* sphere = Find("LevelWallBombing/StandArea/ExplodingSphere");
        SceneObject* mark = Find("LevelWallBombing/StandArea/TargetMark");
        int remaining = LevelWallBombing::remainingBuildingCubes;
        for (const engine::Vec2& a : round) {
            SCOPED_TRACE(std::to_string(a.x) + ", " + std::to_string(a.y));
            const engine::Vec2 p = PadPoint(a.x, a.y);
            harness->PointerDown(p.x, p.y);
            harness->PointerUp(p.x, p.y);
            harness->StepFrames(1);
            ASSERT_TRUE(mark->ActiveSelf());
            const Vec3 target = mark->GetTransform().Position();
            int frames = 0;
            while (!sphere->ActiveSelf() && frames < 150) {
                harness->StepFrames(1);
                ++frames;
            }
            ASSERT_TRUE(sphere->ActiveSelf());
            EXPECT_EQ(BallsInFlight(), 0);  // gone in the frame it burst
            const Vec3 at = sphere->GetTransform().Position();
            EXPECT_NEAR(at.x, target.x, 0.3f);
            EXPECT_NEAR(at.y, target.y, 0.3f);
            EXPECT_FLOAT_EQ(at.z, K);  // the sphere keeps its place behind the wall
            harness->StepSeconds(0.08f);
            EXPECT_FALSE(sphere->ActiveSelf());
            const int freed = remaining - LevelWallBombing::remainingBuildingCubes;
            EXPECT_GT(freed, 30);
            EXPECT_LT(freed, 150);
            remaining = LevelWallBombing::remainingBuildingCubes;
            harness->StepSeconds(1.0f);
        }
    }
}

TEST_F(WallTest, AFreedCubeFallsAndMovesToTheFallingLayerAfterFourTenthsOfASecond) {
    SceneObject* cube = Cube(29, 3);
    const float startY = cube->GetTransform().Position().y;
    cube->GetComponent<SmashItCube>()->Touched(*Find("LevelWallBombing/StandArea/ExplodingSphere"));
    EXPECT_FALSE(Body(cube).IsKinematic());
    EXPECT_EQ(LevelWallBombing::remainingBuildingCubes, 929);
    // Touching it again, or with anything else, changes nothing.
    cube->GetComponent<SmashItCube>()->Touched(*Find("LevelWallBombing/StandArea/ExplodingSphere"));
    Cube(20, 4)->GetComponent<SmashItCube>()->Touched(*Find("LevelWallBombing/GunArea"));
    EXPECT_EQ(LevelWallBombing::remainingBuildingCubes, 929);
    EXPECT_TRUE(Body(Cube(20, 4)).IsKinematic());
    // Loose, a nudge off the top of the wall sends it down to the floor.
    Body(cube).SetVelocity({0.0f, 0.0f, -3.0f});

    harness->StepSeconds(0.38f);
    EXPECT_EQ(cube->Layer(), LevelWallBombing::WALL_CUBE_LAYER);
    harness->StepSeconds(0.04f);
    EXPECT_EQ(cube->Layer(), 9);
    harness->StepSeconds(2.0f);
    EXPECT_LT(cube->GetTransform().Position().y, startY - 1.0f);
}

TEST_F(WallTest, AMissedBallIsRemovedOnceFarAway) {
    level->isShootModeAutomatic = false;
    for (SceneObject* cube : Cubes()) {
        const Vec3 p = cube->GetTransform().Position();
        if (std::abs(p.x) < 0.6f && std::abs(p.y - 2.75f) < 0.6f) {
            cube->GetComponent<SmashItCube>()->Touched(
                *Find("LevelWallBombing/StandArea/ExplodingSphere"));
        }
    }
    harness->StepSeconds(1.0f);
    const engine::Vec2 p = PadPoint();
    harness->PointerDown(p.x, p.y);
    harness->PointerUp(p.x, p.y);
    harness->StepSeconds(1.0f);
    EXPECT_EQ(BallsInFlight(), 1);  // through the hole and on
    harness->StepSeconds(4.0f);
    EXPECT_EQ(BallsInFlight(), 0);
}

// ---- Progress, completion and failure ----

TEST_F(WallTest, TheShownShareCatchesUpAtATenthASecondAndFillsTheBarFromItsLeftEnd) {
    FreeCubes(465);  // half the wall
    harness->StepSeconds(1.0f);
    EXPECT_NEAR(level->percentDroppedForUI, 0.1f, FRAME * 0.1f + 1e-4f);
    harness->StepSeconds(2.0f);
    EXPECT_NEAR(level->percentDroppedForUI, 0.3f, FRAME * 0.1f + 1e-4f);
    harness->StepSeconds(3.0f);
    EXPECT_FLOAT_EQ(level->percentDroppedForUI, 0.5f);  // caught up, not beyond

    const float total =
        Find("LevelWallBombing/StandArea/ProgressBar/Total")->GetTransform().LocalScale().x;
    EXPECT_FLOAT_EQ(level->progressTotalSize, total * 0.99f);
    const engine::Transform& bar =
        Find("LevelWallBombing/StandArea/ProgressBar/Dropped")->GetTransform();
    EXPECT_NEAR(bar.LocalScale().x, 0.5f * level->progressTotalSize, 1e-5f);
    // Its left end stays at the bar's left end.
    EXPECT_NEAR(bar.LocalPosition().x - bar.LocalScale().x / 2, -level->progressTotalSize / 2,
                1e-5f);
}

TEST_F(WallTest, SevenHundredFortyThreeFallenCubesDoNotCompleteTheLevel) {
    engine::ObjectRef firstLoad = Find("LevelWallBombing");
    FreeCubes(743);
    harness->StepSeconds(12.0f);
    EXPECT_TRUE(firstLoad);
    EXPECT_NEAR(level->percentDroppedForUI, 743.0f / 930.0f, 1e-6f);
}

TEST_F(WallTest, SevenHundredFortyFourCompleteItOnceTheShownShareHasCaughtUp) {
    engine::ObjectRef firstLoad = Find("LevelWallBombing");
    FreeCubes(744);
    harness->StepSeconds(7.9f);
    ASSERT_TRUE(firstLoad);  // the bar is still catching up: 0.8 takes 8 s at 0.1 a second
    EXPECT_LT(level->percentDroppedForUI, 0.8f);
    harness->StepSeconds(0.2f);
    EXPECT_FALSE(firstLoad);  // completed: the scene loaded again
    Refresh();
    EXPECT_EQ(LevelWallBombing::remainingBuildingCubes, 930);
    EXPECT_TRUE(harness->LogContains("level completed"));
    // The fresh wall stands at once and the banner says over it how the last one ended.
    ASSERT_NE(Banner::Current(), nullptr);
    EXPECT_EQ(Banner::Current()->Text(), "Wall down!\n80 % of the wall came down");
    harness->StepSeconds(1.8f);
    EXPECT_NE(Banner::Current(), nullptr);
    harness->StepSeconds(0.3f);
    EXPECT_EQ(Banner::Current(), nullptr);
}

TEST_F(WallTest, TheTwentiethShotFailsTheLevelAtOnce) {
    engine::ObjectRef firstLoad = Find("LevelWallBombing");
    const engine::Vec2 aim = PadPoint(0.0f, -1.0f);
    harness->PointerDown(aim.x, aim.y);
    ASSERT_GT(FramesUntilCounter(*this, "1", 20 * 45), 0);  // the 19th shot
    ASSERT_TRUE(firstLoad);
    int frames = 0;
    while (firstLoad && frames < 100) {
        harness->StepFrames(1);
        ++frames;
    }
    // The 20th shot comes 0.8 s later, and the scene is loaded again in that same frame,
    // before its ball can fly.
    EXPECT_NEAR(frames, 40, 1);
    EXPECT_TRUE(harness->LogContains("level failed"));
    ASSERT_NE(Banner::Current(), nullptr);
    EXPECT_EQ(Banner::Current()->Text().rfind("Out of balls\n", 0), 0u);
    Refresh();
    EXPECT_EQ(BallsCounterText(), "20");
    EXPECT_EQ(level->ballsCounter, 20);
    EXPECT_EQ(BallsInFlight(), 0);
}

// ---- The firing-mode setting ----

TEST_F(WallTest, TheToggleSwitchesTheModeStoresItAndTheNextLoadReadsItBack) {
    SceneObject* toggleObject = Find("Canvas/LevelWallBombingUI/ToggleAutoShoot");
    auto* toggle = toggleObject->GetComponent<engine::Toggle>();
    auto* text =
        Find("Canvas/LevelWallBombingUI/ToggleAutoShoot/Text")->GetComponent<engine::Label>();
    // No setting yet: automatic.
    EXPECT_EQ(AppSettings::GetValue(LevelWallBombing::SETTING_AUTOMATIC_SHOOT), "");
    EXPECT_TRUE(level->isShootModeAutomatic);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(text->text, "Automatic\nshooting");

    auto* toggleRect = toggleObject->GetComponent<engine::UiRect>();
    const engine::Vec2 at = toggleRect->LocalToScreenPoint(toggleRect->LocalRect().Center());
    harness->PointerDown(at.x, at.y);
    harness->PointerUp(at.x, at.y);
    harness->StepFrames(1);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(level->isShootModeAutomatic);
    EXPECT_EQ(text->text, "Single\nShot");
    EXPECT_EQ(AppSettings::GetValue(LevelWallBombing::SETTING_AUTOMATIC_SHOOT), "False");

    // As the app would after a restart: the file is read again.
    AppSettings::ResetForTests();
    harness->GetEngine().LoadScene(LevelWallBombing::SCENE_NAME);
    harness->StepFrames(2);
    Refresh();
    EXPECT_FALSE(level->isShootModeAutomatic);
    EXPECT_FALSE(
        Find("Canvas/LevelWallBombingUI/ToggleAutoShoot")->GetComponent<engine::Toggle>()->IsOn());
    EXPECT_EQ(
        Find("Canvas/LevelWallBombingUI/ToggleAutoShoot/Text")->GetComponent<engine::Label>()->text,
        "Single\nShot");

    Find("Canvas/LevelWallBombingUI/ToggleAutoShoot")
        ->GetComponent<engine::Toggle>()
        ->SetIsOn(true);
    EXPECT_TRUE(level->isShootModeAutomatic);
    EXPECT_EQ(AppSettings::GetValue(LevelWallBombing::SETTING_AUTOMATIC_SHOOT), "True");
}

class WallTestWithBadSetting : public WallTest {
protected:
    void BeforeLoad() override {
        AppSettings::SetValue(LevelWallBombing::SETTING_AUTOMATIC_SHOOT, "maybe");
    }
};

TEST_F(WallTestWithBadSetting, AnUnreadableSettingMeansAutomatic) {
    EXPECT_TRUE(level->isShootModeAutomatic);
    EXPECT_TRUE(
        Find("Canvas/LevelWallBombingUI/ToggleAutoShoot")->GetComponent<engine::Toggle>()->IsOn());
}

// Switching the mode while a shot waits still lets that shot fire.
TEST_F(WallTest, AShotAlreadyWaitingFiresAfterTheModeChanges) {
    const engine::Vec2 aim = PadPoint(0.0f, -0.8f);
    harness->PointerDown(aim.x, aim.y);
    harness->StepSeconds(0.3f);
    Find("Canvas/LevelWallBombingUI/ToggleAutoShoot")
        ->GetComponent<engine::Toggle>()
        ->SetIsOn(false);
    harness->StepSeconds(0.6f);
    EXPECT_EQ(BallsCounterText(), "19");
}

}  // namespace
