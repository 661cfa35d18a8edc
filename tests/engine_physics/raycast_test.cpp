// Ray casts (layer masks, triggers, what they report, objects moved since the last step) and
// the layer collision matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/physics.h"
#include "engine/testing/harness.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

namespace {

// Casts rays at boxes and spheres whose faces lie at known distances, then drops bodies to test
// the layer matrix. The mask tests run from a table of RayCase rows; the others build their scene
// by hand with Make. Both queriesHitTriggers and the layer matrix are static state of Physics that
// outlives a Harness, so whoever changes them puts them back.
constexpr int NEAR_LAYER = 8;
constexpr int FAR_LAYER = 9;

// The two flags come last with defaults, so only the trigger rows spell them out. nearLayer moves
// "Near" alone; "Far" stays on FAR_LAYER.
struct RayCase {
    const char* name;
    std::uint32_t mask;
    int nearLayer;
    const char* expected;  // "" for no hit
    bool hitTriggers = true;
    bool nearIsTrigger = false;
};

class RayMask : public ::testing::TestWithParam<RayCase> {};

// A ray along +x meets "Near" (faces at x = 1.5 .. 2.5) and then "Far" (x = 4.5 .. 5.5).
TEST_P(RayMask, HitsTheClosestColliderOnAMaskedLayer) {
    Harness h;
    const RayCase c = GetParam();
    SceneObject* nearBox =
        Make("Near", Collider::Box({1, 1, 1}), {2, 0, 0}, Body::NONE, c.nearLayer);
    Make("Far", Collider::Box({1, 1, 1}), {5, 0, 0}, Body::NONE, FAR_LAYER);
    if (c.nearIsTrigger) {
        nearBox->GetComponent<Collider>()->isTrigger = true;
        // isTrigger is a plain field of a collider that has already been added, so Refresh follows
        // the write.
        nearBox->GetComponent<Collider>()->Refresh();
    }
    Physics::queriesHitTriggers = c.hitTriggers;
    RaycastHit hit;
    // The direction has length 2, yet the distance is expected in world units, 1.5 and not 0.75:
    // RayCast must not depend on the vector's length.
    const bool found = Physics::RayCast({0, 0, 0}, {2, 0, 0}, 100.0f, c.mask, hit);
    // Restored before the first ASSERT, which could leave the test early and carry the changed
    // flag into later tests.
    Physics::queriesHitTriggers = true;

    const std::string expected = c.expected;
    ASSERT_EQ(found, !expected.empty());
    if (!found) return;
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.Object()->Name(), expected);
    // A unit box reaches 0.5 from its centre: 2 - 0.5 = 1.5 and 5 - 0.5 = 4.5. The ray starts at x
    // = 0, so distance and x agree.
    const float face = expected == "Near" ? 1.5f : 4.5f;
    EXPECT_NEAR(hit.distance, face, 1e-3f);
    EXPECT_NEAR(hit.point.x, face, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
}

// A mask has one bit per layer number: 1u << 8 is 256 and 1u << 9 is 512.
const std::uint32_t NEAR_BIT = 1u << NEAR_LAYER;
const std::uint32_t FAR_BIT = 1u << FAR_LAYER;

// Where "Far" is expected, "Near" stands in the way but is passed over, by its layer or as a
// trigger. The names become test names, so GoogleTest needs them unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, RayMask,
    ::testing::Values(RayCase{"AllLayers", Layers::ALL, NEAR_LAYER, "Near"},
                      RayCase{"FarOnly", FAR_BIT, NEAR_LAYER, "Far"},
                      RayCase{"NearOnly", NEAR_BIT, NEAR_LAYER, "Near"},
                      RayCase{"NoneOfThem", 1u << 3, NEAR_LAYER, ""},
                      RayCase{"DefaultSkipsIgnoreRaycast", Physics::DEFAULT_RAYCAST_LAYERS,
                              Layers::IGNORE_RAYCAST, "Far"},
                      RayCase{"TriggersHit", Layers::ALL, NEAR_LAYER, "Near", true, true},
                      RayCase{"TriggersSkipped", Layers::ALL, NEAR_LAYER, "Far", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The ray's mask alone decides, whatever the collision matrix says about the target's layer.
TEST(RayCast, IgnoresTheTargetsCollisionMatrix) {
    Harness h;
    Physics::IgnoreLayerCollision(NEAR_LAYER, 0);
    Physics::IgnoreLayerCollision(NEAR_LAYER, NEAR_LAYER);
    Make("Near", Collider::Box({1, 1, 1}), {2, 0, 0}, Body::NONE, NEAR_LAYER);
    RaycastHit hit;
    EXPECT_TRUE(Physics::RayCast({0, 0, 0}, {1, 0, 0}, 10.0f, 1u << NEAR_LAYER, hit));
    // Reached even if the cast fails, because EXPECT does not return.
    Physics::ResetLayerCollisions();
}

TEST(RayCast, ReportsNothingForBadRaysOrOutOfReach) {
    Harness h;
    Make("Box", Collider::Box({1, 1, 1}), {2, 0, 0});
    RaycastHit hit;
    // A direction of zero length gives no hit. The next lines stop 0.1 short of the face at 1.5,
    // use a negative reach, and look away from the box.
    EXPECT_FALSE(Physics::RayCast({0, 0, 0}, {0, 0, 0}, 10.0f, Layers::ALL, hit));
    EXPECT_FALSE(Physics::RayCast({0, 0, 0}, {1, 0, 0}, 1.4f, Layers::ALL, hit));
    EXPECT_FALSE(Physics::RayCast({0, 0, 0}, {1, 0, 0}, -1.0f, Layers::ALL, hit));
    EXPECT_FALSE(Physics::RayCast({0, 0, 0}, {-1, 0, 0}, 10.0f, Layers::ALL, hit));
    EXPECT_TRUE(Physics::RayCast({0, 0, 0}, {1, 0, 0}, hit));  // infinite reach
    // From inside the box outward: the box itself is not hit.
    EXPECT_FALSE(Physics::RayCast({2, 0, 0}, {1, 0, 0}, 10.0f, Layers::ALL, hit));
    // A ray from the centre of a sphere does not report that sphere either.
    Make("Sphere", Collider::Sphere(0.5f), {0, 3, 0});
    EXPECT_FALSE(Physics::RayCast({0, 3, 0}, {0, 1, 0}, 10.0f, Layers::ALL, hit));
}

// Objects moved by code since the last step, and scaled ones, are where their transforms say.
TEST(RayCast, SeesMovesAndScalesMadeThisFrame) {
    Harness h;
    SceneObject* parent = CreateObject("Parent");
    SceneObject* box = Make("Box", Collider::Box({1, 1, 1}), {0, 0, 0}, Body::KINEMATIC, 0, parent);
    Rb(box).SetUseGravity(false);
    h.StepSeconds(3.0f);  // asleep
    RaycastHit hit;
    ASSERT_TRUE(Physics::RayCast({0, 5, 0}, {0, -1, 0}, 10.0f, Layers::ALL, hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);

    // The cast above has already read the world for this frame; a step starts a new one, so the
    // next cast sees the parent's changes.
    h.StepFrames(1);
    parent->GetTransform().SetPosition({0, 1, 0});
    parent->GetTransform().SetLocalScale({1, 3, 1});
    ASSERT_TRUE(Physics::RayCast({0, 5, 0}, {0, -1, 0}, 10.0f, Layers::ALL, hit));
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);  // centre 1, half height 1.5

    // Within one frame the world is read once; SyncTransforms brings later moves in.
    parent->GetTransform().SetPosition({0, -1, 0});
    World().SyncTransforms();
    ASSERT_TRUE(Physics::RayCast({0, 5, 0}, {0, -1, 0}, 10.0f, Layers::ALL, hit));
    // The centre is at -1 and the half height still 1.5, so the top is at 0.5; without the sync it
    // would still be found at 2.5.
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
}

TEST(RayCast, MissesDeactivatedAndDestroyedObjects) {
    Harness h;
    SceneObject* a = Make("A", Collider::Box({1, 1, 1}), {2, 0, 0});
    SceneObject* b = Make("B", Collider::Box({1, 1, 1}), {4, 0, 0});
    RaycastHit hit;
    // Deactivation counts at once, with no step before the cast, so the ray goes on to B.
    a->SetActive(false);
    ASSERT_TRUE(Physics::RayCast({0, 0, 0}, {1, 0, 0}, 10.0f, Layers::ALL, hit));
    EXPECT_EQ(hit.Object(), b);
    Destroy(b);
    // Destroy is followed by a step before the cast. With A still inactive, nothing is left on the
    // axis.
    h.StepFrames(1);
    EXPECT_FALSE(Physics::RayCast({0, 0, 0}, {1, 0, 0}, 10.0f, Layers::ALL, hit));
    a->SetActive(true);
    ASSERT_TRUE(Physics::RayCast({0, 0, 0}, {1, 0, 0}, 10.0f, Layers::ALL, hit));
    EXPECT_EQ(hit.Object(), a);
}

TEST(RayCast, ReflectMirrorsAboutTheNormal) {
    // v - 2(v.n)n with v.n = -1 gives (1, -1, 0) + (0, 2, 0) = (1, 1, 0).
    const Vec3 r = Physics::Reflect({1, -1, 0}, {0, 1, 0});
    EXPECT_FLOAT_EQ(r.x, 1.0f);
    EXPECT_FLOAT_EQ(r.y, 1.0f);
    EXPECT_FLOAT_EQ(r.z, 0.0f);
}

// ---- Layer collision matrix ----

class LayerMatrix : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so no test leaves its matrix to the next.
    void TearDown() override { Physics::ResetLayerCollisions(); }
};

TEST_F(LayerMatrix, BodiesOnLayersThatIgnoreEachOtherPassThrough) {
    Physics::IgnoreLayerCollision(NEAR_LAYER, FAR_LAYER);
    // Asked in the opposite order from the one set: the matrix is symmetric.
    EXPECT_FALSE(Physics::GetLayerCollision(FAR_LAYER, NEAR_LAYER));
    EXPECT_TRUE(Physics::GetLayerCollision(NEAR_LAYER, NEAR_LAYER));
    Harness h;
    SceneObject* floor =
        Make("Floor", Collider::Box({10, 1, 10}), {0, -0.5f, 0}, Body::NONE, FAR_LAYER);
    SceneObject* ghost =
        Make("Ghost", Collider::Sphere(0.25f), {0, 1, 0}, Body::DYNAMIC, NEAR_LAYER);
    SceneObject* ball = Make("Ball", Collider::Sphere(0.25f), {2, 1, 0}, Body::DYNAMIC, FAR_LAYER);
    h.StepSeconds(1.5f);
    EXPECT_LT(Y(ghost), -1.0f);
    EXPECT_TRUE(Rec(ghost).contacts.empty());
    EXPECT_NEAR(Y(ball), 0.25f, 0.05f);
    // The floor's top is at 0. Only the ball, on the floor's own layer, lands there; the ghost
    // must leave no contact on either side.
    EXPECT_EQ(Rec(floor).contacts.size(), 1u);
}

// A body that changes layer while it falls is filtered by its new layer from then on.
TEST_F(LayerMatrix, ALayerChangeAtRunTimeTakesEffect) {
    Physics::IgnoreLayerCollision(NEAR_LAYER, FAR_LAYER);
    Harness h;
    Make("Floor", Collider::Box({10, 1, 10}), {0, -0.5f, 0}, Body::NONE, FAR_LAYER);
    SceneObject* ball = Make("Ball", Collider::Sphere(0.25f), {0, 2, 0}, Body::DYNAMIC, FAR_LAYER);
    // About 0.2 units fallen by now, so the ball is still well above the floor when its layer
    // changes.
    h.StepSeconds(0.2f);
    ball->SetLayer(NEAR_LAYER);
    h.StepSeconds(1.5f);
    EXPECT_LT(Y(ball), -1.0f);
}

TEST_F(LayerMatrix, AMatrixChangeReachesBodiesAlreadyInTheWorld) {
    Harness h;
    Make("Floor", Collider::Box({10, 1, 10}), {0, -0.5f, 0}, Body::NONE, FAR_LAYER);
    SceneObject* ball = Make("Ball", Collider::Sphere(0.25f), {0, 2, 0}, Body::DYNAMIC, NEAR_LAYER);
    h.StepSeconds(0.2f);
    // Here the layers stay and the matrix changes, after both bodies have joined the world.
    Physics::IgnoreLayerCollision(NEAR_LAYER, FAR_LAYER);
    h.StepSeconds(1.5f);
    EXPECT_LT(Y(ball), -1.0f);
}

}  // namespace
