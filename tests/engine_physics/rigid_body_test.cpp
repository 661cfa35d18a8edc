// Rigid bodies: switching kinematic and dynamic, gravity, velocity, constraints, drag,
// continuous collision, bodies moved by code, and how bodies come and go with their objects.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/physics/physics.h"
#include "engine/testing/harness.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

namespace {

// Steps small scenes and compares positions, velocities and body counts with values worked out by
// hand. Code sets a transform or a RigidBody property, the next step takes it into the
// PhysicsWorld, and the pose of a dynamic body comes back into its transform, where Y and Position
// read it; contacts arrive in the Recorder that Make adds. A Harness must exist before objects are
// made, and World() means the world of the scene active at that moment. The layer matrix outlives
// a Harness, so the test that changes it resets it.
TEST(RigidBody, SwitchingAKinematicCubeToDynamicMakesItFallAndLand) {
    Harness h;
    Make("Floor", Collider::Box({10, 1, 10}), {0, -0.5f, 0});
    SceneObject* cube = Make("Cube", Collider::Box({0.5f, 0.5f, 0.5f}), {0, 3, 0}, Body::KINEMATIC);
    h.StepSeconds(3.0f);  // long enough for Bullet to put it to sleep
    EXPECT_FLOAT_EQ(Y(cube), 3.0f);

    Rb(cube).SetKinematic(false);
    h.StepSeconds(0.5f);
    // Half a second of free fall is 0.5 * 9.81 * 0.25 = 1.23, so y is near 1.77 and the speed near
    // 4.9. This fails if the switch leaves the body asleep.
    EXPECT_LT(Y(cube), 2.0f);
    EXPECT_LT(Rb(cube).Velocity().y, -3.0f);
    h.StepSeconds(2.0f);
    // The cube rests at its half height above the floor's top at 0, and a single contact means
    // that it landed once.
    EXPECT_NEAR(Y(cube), 0.25f, 0.03f);
    EXPECT_EQ(Rec(cube).contacts.size(), 1u);
}

TEST(RigidBody, SwitchingAFallingBodyToKinematicHoldsItWhereItIs) {
    Harness h;
    SceneObject* cube = Make("Cube", Collider::Box({0.5f, 0.5f, 0.5f}), {0, 3, 0}, Body::DYNAMIC);
    h.StepSeconds(0.5f);
    // Taken before the switch, so the comparison shows that neither the switch nor the second
    // after it moves the cube.
    const float y = Y(cube);
    EXPECT_LT(y, 2.0f);
    Rb(cube).SetKinematic(true);
    h.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(Y(cube), y);
}

// The platform and the box on it both fall asleep; lifting the platform by code must wake
// the box and carry it up, and sliding it into a ball must push the ball.
TEST(RigidBody, AKinematicBodyMovedByCodePushesAndCarriesDynamicOnes) {
    Harness h;
    SceneObject* platform =
        Make("Platform", Collider::Box({4, 0.5f, 4}), {0, 0, 0}, Body::KINEMATIC);
    // The platform's top is at 0.25, so the box comes to rest at 0.25 + 0.25 = 0.5 after a drop of
    // 0.1.
    SceneObject* box = Make("Box", Collider::Box({0.5f, 0.5f, 0.5f}), {0, 0.6f, 0}, Body::DYNAMIC);
    // The ball rests on the floor, whose top is at -0.75 + 0.5 = -0.25, beyond the platform's edge
    // at x = 2.
    SceneObject* ball = Make("Ball", Collider::Sphere(0.25f), {3, 0.25f, 0}, Body::DYNAMIC);
    Make("Floor", Collider::Box({20, 1, 20}), {0, -0.75f, 0});
    h.StepSeconds(4.0f);
    ASSERT_TRUE(Rb(box).IsSleeping());
    const float resting = Y(box);
    EXPECT_NEAR(resting, 0.5f, 0.02f);

    for (int i = 1; i <= 25; ++i) {
        // One small move per step, 25 * 0.02 = 0.5 in all, gives the platform a speed of 1 unit
        // per second that can carry the box. A single jump would put it inside the box.
        platform->GetTransform().SetPosition({0, 0.02f * i, 0});
        h.StepFrames(1);
    }
    h.StepSeconds(0.5f);
    EXPECT_NEAR(Y(box), resting + 0.5f, 0.05f);

    // Slide it down and along into the ball.
    platform->GetTransform().SetPosition({0, 0, 0});
    h.StepSeconds(1.0f);
    for (int i = 1; i <= 20; ++i) {
        // The platform moves 20 * 0.05 = 1 unit, so its edge goes from x = 2 to 3 and must push
        // the ball, whose near side was at 2.75.
        platform->GetTransform().SetPosition({0.05f * i, 0, 0});
        h.StepFrames(1);
    }
    EXPECT_GT(ball->GetTransform().Position().x, 3.2f);
    // A kinematic body moved by its transform reports the speed of that move: 0.05 / 0.02 = 2.5.
    // It is read straight after the last moving step.
    EXPECT_NEAR(Rb(platform).Velocity().x, 2.5f, 1e-3f);
}

// One row of the motion table: setup runs on the body before its first step, so the settings hold
// for the whole second.
struct MotionCase {
    const char* name;
    std::function<void(RigidBody&)> setup;
    Vec3 expected;  // position after one second, from (0, 10, 0)
    float tolerance;
};

class BodyMotion : public ::testing::TestWithParam<MotionCase> {};

TEST_P(BodyMotion, MovesAsItsSettingsSay) {
    Harness h;
    SceneObject* ball = Make("Ball", Collider::Sphere(0.25f), {0, 10, 0}, Body::DYNAMIC);
    GetParam().setup(Rb(ball));
    h.StepSeconds(1.0f);
    const Vec3 p = ball->GetTransform().Position();
    const Vec3 e = GetParam().expected;
    EXPECT_NEAR(p.x, e.x, GetParam().tolerance);
    EXPECT_NEAR(p.y, e.y, GetParam().tolerance);
    EXPECT_NEAR(p.z, e.z, GetParam().tolerance);
}

// The fall needs the widest tolerance. Bullet updates velocity before position, so 50 steps of
// 0.02 s fall 9.81 * 0.0004 * 1275 = 5.003 instead of 4.905, a difference of about 0.1 against the
// 0.12 allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, BodyMotion,
    ::testing::Values(
        MotionCase{"FallsUnderGravity", [](RigidBody&) {}, {0, 10 - 4.905f, 0}, 0.12f},
        MotionCase{"NoGravityKeepsItsVelocity",
                   [](RigidBody& rb) {
                       rb.SetUseGravity(false);
                       rb.SetVelocity({3, 0, -2});
                   },
                   {3, 10, -2},
                   1e-3f},
        MotionCase{"FrozenHeightStaysUp",
                   [](RigidBody& rb) {
                       // Gravity stays on here; the constraint alone holds the height, while x
                       // remains free to move.
                       rb.SetConstraints(RigidBody::FREEZE_POSITION_Y);
                       rb.SetVelocity({2, 0, 0});
                   },
                   {2, 10, 0},
                   1e-3f},
        MotionCase{
            "DragSlowsIt",
            [](RigidBody& rb) {
                rb.SetUseGravity(false);
                // The sum below comes to about 2.51 units, against 4 without drag.
                rb.SetDrag(1.0f);
                rb.SetVelocity({4, 0, 0});
            },
            // v(t) = 4 / (1 + 0.02)^(t / 0.02); distance is its sum over the steps.
            {4.0f * 0.02f * (1.0f - std::pow(1.0f / 1.02f, 50.0f)) / (1.0f - 1.0f / 1.02f) / 1.02f,
             10, 0},
            0.02f},
        MotionCase{"ImpulseGivesVelocity",
                   [](RigidBody& rb) {
                       rb.SetUseGravity(false);
                       rb.SetMass(2.0f);
                       // An impulse changes velocity by impulse over mass: 6 / 2 = 3 units per
                       // second, so z = 3 after one second.
                       rb.AddForce({0, 0, 6}, RigidBody::ForceMode::IMPULSE);
                   },
                   {0, 10, 3},
                   1e-3f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RigidBody, ConstraintsKeepABallFromTurning) {
    Harness h;
    Make("Slope", Collider::Box({10, 1, 10}), {0, 0, 0})->GetTransform().SetEulerAngles({0, 0, 20});
    // The balls share x and y and differ only in z, so they meet the same slope without touching
    // each other. The locked one can only slide.
    SceneObject* free = Make("Free", Collider::Sphere(0.25f), {-2, 2, -2}, Body::DYNAMIC);
    SceneObject* fixed = Make("Fixed", Collider::Sphere(0.25f), {-2, 2, 2}, Body::DYNAMIC);
    Rb(fixed).SetConstraints(RigidBody::FREEZE_ROTATION);
    h.StepSeconds(1.5f);
    EXPECT_GT(glm::length(Rb(free).AngularVelocity()), 1.0f);
    EXPECT_LT(glm::length(Rb(fixed).AngularVelocity()), 1e-4f);
}

// A small fast ball against a thin wall: with continuous collision it cannot pass.
TEST(RigidBody, ContinuousCollisionStopsAFastSmallBallAtAThinWall) {
    Harness h;
    SceneObject* wall = Make("Wall", Collider::Box({0.05f, 4, 4}), {5, 0, 0});
    SceneObject* ball = Make("Ball", Collider::Sphere(0.05f), {0, 0, 0}, Body::DYNAMIC);
    Rb(ball).SetUseGravity(false);
    Rb(ball).SetContinuousCollision(true);
    // At 120 units per second a step covers 2.4 units, against a wall 0.05 thick. Tested at the
    // ends of steps only, the ball would be at 4.8 and then 7.2, never touching the wall.
    Rb(ball).SetVelocity({120, 0, 0});
    h.StepSeconds(0.5f);
    EXPECT_LT(ball->GetTransform().Position().x, 5.0f);
    // The wall has no RigidBody, yet its Recorder is told of the contact.
    EXPECT_EQ(Rec(wall).contacts.size(), 1u);
}

// Continuous collision sweeps a body through the broadphase; the sweep must keep to the layer
// matrix like every other contact, or two fast balls that may not touch bounce off each other.
TEST(RigidBody, ContinuousCollisionKeepsToTheLayerMatrix) {
    constexpr int BALLS = 20;
    constexpr int OTHER_BALLS = 21;
    struct Case {
        const char* name;
        int layerB;
        bool onAFloor;
    };
    const Case cases[] = {
        {"one layer that ignores itself", BALLS, false},
        {"two layers that ignore each other", OTHER_BALLS, false},
        {"rolling flat on a floor both touch", BALLS, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, since the loop resets the matrix at its end. Layer 0 is left
        // alone, so the floor still touches both balls.
        Physics::IgnoreLayerCollision(BALLS, BALLS);
        Physics::IgnoreLayerCollision(BALLS, OTHER_BALLS);
        Physics::IgnoreLayerCollision(OTHER_BALLS, OTHER_BALLS);
        Harness h;
        if (c.onAFloor) Make("Floor", Collider::Box({40, 1, 4}), {0, -0.5f, 0});
        // The centre is one radius above y = 0, so in the floor case the ball starts just touching
        // the floor's top.
        SceneObject* a = Make("A", Collider::Sphere(0.15f), {-2, 0.15f, 0}, Body::DYNAMIC, BALLS);
        SceneObject* b = Make("B", Collider::Sphere(0.15f), {2, 0.15f, 0}, Body::DYNAMIC, c.layerB);
        for (SceneObject* ball : {a, b}) {
            RigidBody& body = Rb(ball);
            body.SetUseGravity(false);
            body.SetConstraints(RigidBody::FREEZE_POSITION_Y | RigidBody::FREEZE_ROTATION);
            body.SetContinuousCollision(true);
            // With friction gone and turning locked, the floor has no way to slow the balls, and
            // any loss of speed points to a contact between them.
            ball->GetComponent<Collider>()->friction = 0.0f;
        }
        // The balls close at 40 units per second and meet at x = 0 after 0.1 s. Unhindered, A ends
        // at -2 + 20 * 0.5 = 8; had they bounced, each would be thrown back to its own side.
        Rb(a).SetVelocity({20, 0, 0});
        Rb(b).SetVelocity({-20, 0, 0});
        h.StepSeconds(0.5f);
        EXPECT_GT(a->GetTransform().Position().x, 6.0f);
        EXPECT_LT(b->GetTransform().Position().x, -6.0f);
        EXPECT_NEAR(Rb(a).Velocity().x, 20.0f, 0.5f);
        EXPECT_NEAR(Rb(b).Velocity().x, -20.0f, 0.5f);
        // Contacts with the floor are allowed here, so only the name "B" is ruled out.
        for (const ContactRecord& contact : Rec(a).contacts) EXPECT_NE(contact.other, "B");
        // The checks above are EXPECT, which does not return, so this line is reached even when
        // they fail.
        Physics::ResetLayerCollisions();
    }
}

TEST(RigidBody, SettingTheTransformOfADynamicBodyMovesItThere) {
    Harness h;
    SceneObject* ball = Make("Ball", Collider::Sphere(0.25f), {0, 0, 0}, Body::DYNAMIC);
    Rb(ball).SetUseGravity(false);
    Rb(ball).SetVelocity({1, 0, 0});
    h.StepSeconds(0.5f);
    ball->GetTransform().SetPosition({10, 5, 0});
    h.StepSeconds(0.5f);
    const Vec3 p = ball->GetTransform().Position();
    // The velocity survives the move: 10 + 1 * 0.5 = 10.5.
    EXPECT_NEAR(p.x, 10.5f, 1e-3f);
    EXPECT_NEAR(p.y, 5.0f, 1e-3f);
}

// A copy is placed and launched right after Instantiate, before it ever took part in a step.
TEST(RigidBody, ACopyPlacedAndLaunchedAfterInstantiateStartsThere) {
    Harness h;
    SceneObject* pivots = CreateObject("Pivots");
    SceneObject* tmpl = Make("Ball", Collider::Sphere(0.1f), {0, 0, 0}, Body::DYNAMIC, 0, pivots);
    // Deactivated before any step, the template stays out of the world; the count of 1 at the end
    // is the copy alone.
    tmpl->SetActive(false);
    SceneObject* copy = Instantiate(*tmpl, pivots);
    // The place is set while the copy is inactive and the velocity once it is active; both must
    // hold from the first step: 3 + 12 * 0.5 = 9.
    copy->GetTransform().SetPosition({1, 2, 3});
    copy->SetActive(true);
    Rb(copy).SetUseGravity(false);
    Rb(copy).SetVelocity({0, 0, 12});
    h.StepSeconds(0.5f);
    const Vec3 p = copy->GetTransform().Position();
    EXPECT_NEAR(p.x, 1.0f, 1e-3f);
    EXPECT_NEAR(p.y, 2.0f, 1e-3f);
    EXPECT_NEAR(p.z, 9.0f, 1e-3f);
    EXPECT_EQ(World().BodyCount(), 1);
}

TEST(RigidBody, ADynamicChildWritesItsWorldPoseBackThroughItsParent) {
    Harness h;
    SceneObject* parent = CreateObject("Parent");
    parent->GetTransform().SetPosition({5, 0, 0});
    // A turned, scaled and shifted parent shows up a pose written back as if it were local: (5, y,
    // 0) would come out at z = -10 with y doubled. The fall must be straight down in world space.
    parent->GetTransform().SetEulerAngles({0, 90, 0});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    SceneObject* ball = Make("Ball", Collider::Sphere(0.25f), {5, 10, 0}, Body::DYNAMIC, 0, parent);
    h.StepSeconds(1.0f);
    const Vec3 p = ball->GetTransform().Position();
    EXPECT_NEAR(p.x, 5.0f, 1e-3f);
    EXPECT_NEAR(p.y, 10.0f - 4.905f, 0.12f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
}

TEST(RigidBody, BodiesLeaveAndRejoinTheWorldWithTheirObjects) {
    Harness h;
    SceneObject* a = Make("A", Collider::Sphere(0.25f), {0, 0, 0}, Body::DYNAMIC);
    Make("B", Collider::Box({1, 1, 1}), {3, 0, 0});
    // B counts although it has no RigidBody: each collider in the world has a body there.
    EXPECT_EQ(World().BodyCount(), 2);
    a->SetActive(false);
    // The count changes within SetActive, without a step.
    EXPECT_EQ(World().BodyCount(), 1);
    h.StepSeconds(0.5f);
    a->SetActive(true);
    EXPECT_EQ(World().BodyCount(), 2);
    EXPECT_FALSE(Rb(a).IsKinematic());
    // It rejoins where it was left, as a dynamic body again.
    h.StepSeconds(0.5f);
    // The half second spent inactive adds no fall; the half second after it gives about 1.2 units.
    EXPECT_LT(Y(a), -0.5f);
    a->GetComponent<Collider>()->SetEnabled(false);
    // Without its collider the object has no body in the world, even with its RigidBody enabled.
    EXPECT_EQ(World().BodyCount(), 1);
    Destroy(a);
    h.StepFrames(1);
    // A had already left the world, so destroying it must not lower the count a second time.
    EXPECT_EQ(World().BodyCount(), 1);
}

TEST(RigidBody, RemovingTheRigidBodyLeavesAFixedCollider) {
    Harness h;
    SceneObject* a = Make("A", Collider::Sphere(0.25f), {0, 0, 0}, Body::DYNAMIC);
    h.StepSeconds(0.2f);
    const float y = Y(a);
    // Disabling the component is enough: the collider stays in the world as a fixed body, so the
    // count remains 1 and the fall stops.
    a->GetComponent<RigidBody>()->SetEnabled(false);
    h.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(Y(a), y);
    EXPECT_EQ(World().BodyCount(), 1);
}

// Every object of a scene goes with it; kept objects move on to the next scene's world.
TEST(RigidBody, ASceneReloadTakesItsBodiesAlong) {
    Harness h;
    h.GetEngine().RegisterScene("Box", [](Scene&) {
        Make("Floor", Collider::Box({10, 1, 10}), {0, -0.5f, 0});
        Make("Ball", Collider::Sphere(0.25f), {0, 2, 0}, Body::DYNAMIC);
    });
    ASSERT_TRUE(h.LoadScene("Box"));
    SceneObject* kept = Make("Kept", Collider::Sphere(0.25f), {5, 0, 0});
    // Kept objects are spared by the next load. Both counts are therefore 3: floor, ball and this
    // one.
    KeepAcrossScenes(kept);
    h.StepSeconds(1.0f);
    EXPECT_EQ(World().BodyCount(), 3);
    ASSERT_TRUE(h.LoadScene("Box"));
    EXPECT_EQ(World().BodyCount(), 3);
    // The count alone could hide a stale link, so the collider itself is asked, and the ray below
    // must find it in the new world.
    EXPECT_TRUE(kept->GetComponent<Collider>()->InWorld());
    h.StepSeconds(1.0f);
    EXPECT_NEAR(Y(h.Find("Ball")), 0.25f, 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::RayCast({5, 5, 0}, {0, -1, 0}, 10.0f, Layers::ALL, hit));
    EXPECT_EQ(hit.Object(), kept);
}

// Makes an object with a collider when it goes: that object joins a world that is itself
// being unloaded.
class SpawnsOnDestroy : public ComponentOf<SpawnsOnDestroy> {
public:
    // Runs in the middle of the unload. The debris lies at x = 20, clear of the wall and the kept
    // ball.
    void OnDestroy() override { Make("Debris", Collider::Box({1, 1, 1}), {20, 0, 0}); }
};

// A wall of touching cubes has many pairs; the unload lets go of all of them at once. Nothing
// of the old world may stay linked: the kept body must come back dynamic and fall, and the
// new wall must hold up its ball again.
TEST(RigidBody, AnUnloadLetsGoOfAWallOfTouchingBodiesAndKeptBodiesMoveOn) {
    Harness h;
    // A constexpr local can be used as a value inside the lambda below without being captured.
    constexpr int SIDE = 6;
    h.GetEngine().RegisterScene("Wall", [](Scene&) {
        Make("Floor", Collider::Box({40, 1, 40}), {0, -0.5f, 0});
        for (int row = 0; row < SIDE; ++row) {
            for (int column = 0; column < SIDE; ++column) {
                // Unit cubes at a spacing of 1 touch face to face. Being kinematic, they hold
                // their places without support.
                Make("Cube", Collider::Box({1, 1, 1}), {static_cast<float>(column), row + 0.5f, 0},
                     Body::KINEMATIC);
            }
        }
        Make("Ball", Collider::Sphere(0.25f), {2, SIDE + 1.0f, 0}, Body::DYNAMIC);
        CreateObject("Spawner")->AddComponent<SpawnsOnDestroy>();
    });
    // 1 + 36 + 1 = 38. The spawner has no collider and does not count.
    const int sceneBodies = 1 + SIDE * SIDE + 1;
    for (int load = 0; load < 3; ++load) {
        SCOPED_TRACE("load " + std::to_string(load));
        ASSERT_TRUE(h.LoadScene("Wall"));
        // Null in the first load only; later loads must find the ball made then, still alive.
        SceneObject* kept = FindActiveObject("Kept");
        if (!kept) {
            kept = Make("Kept", Collider::Sphere(0.25f), {10, 3, 0}, Body::DYNAMIC);
            KeepAcrossScenes(kept);
        }
        // The ball fell to the floor during the previous load, so it is put back up to fall again.
        kept->GetTransform().SetPosition({10, 3, 0});
        EXPECT_EQ(World().BodyCount(), sceneBodies + 1);
        // After a move between worlds the collider must still be tied to its RigidBody, or the
        // ball would hang as a fixed collider.
        ASSERT_NE(kept->GetComponent<Collider>()->AttachedRigidBody(), nullptr);
        h.StepSeconds(1.5f);
        // The wall's top is at 6, so its ball rests at 6.25.
        EXPECT_NEAR(Y(h.Find("Ball")), SIDE + 0.25f, 0.05f);
        EXPECT_NEAR(Y(kept), 0.25f, 0.05f);
        // From the second load on, this shows that debris made during the unload went with the old
        // scene.
        EXPECT_EQ(h.Find("Debris"), nullptr);
    }
}

TEST(RigidBody, ARestingPileFallsAsleep) {
    Harness h;
    Make("Floor", Collider::Box({10, 1, 10}), {0, -0.5f, 0});
    for (int i = 0; i < 5; ++i) {
        // The cubes start at their resting height with gaps of 0.8 - 0.5 = 0.3, so none touches
        // its neighbour.
        Make("Cube", Collider::Box({0.5f, 0.5f, 0.5f}), {i * 0.8f, 0.25f, 0}, Body::DYNAMIC);
    }
    h.StepSeconds(1.0f);
    // Bullet lets a body sleep only after it has been slow for a while. Finding some awake now
    // gives the zero three seconds later its meaning.
    EXPECT_GT(World().AwakeDynamicBodyCount(), 0);
    h.StepSeconds(3.0f);
    EXPECT_EQ(World().AwakeDynamicBodyCount(), 0);
}

}  // namespace
