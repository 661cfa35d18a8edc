// Euler conversions, world/local transforms and the hierarchy.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/engine.h"
#include "engine/testing/harness.h"

using namespace engine;

namespace {

// Checks rotation and placement arithmetic against values worked out by hand. The first tests use
// the conversion functions alone, with angles in degrees; the others build small object trees in a
// Harness, change a transform and read world or local values back. ExpectNear compares vectors
// axis by axis within a tolerance, because the results pass through float rotations and rarely
// match exactly.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Angles given in, and the equivalent angles expected back once the rotation has been through a
// quaternion.
struct EulerCase {
    Vec3 set;
    Vec3 readBack;
};

class EulerTest : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerTest, ReadsBackInZeroTo360) {
    const EulerCase& c = GetParam();
    const Vec3 back = EulerFromQuat(QuatFromEuler(c.set));
    // Angles near a whole turn may read back as 0 or 360-epsilon; compare on the circle.
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(back[i], 0.0f);
        // The upper bound is strict: a whole turn has to read back as 0, not 360.
        EXPECT_LT(back[i], 360.0f);
        float diff = std::fmod(std::abs(back[i] - c.readBack[i]), 360.0f);
        // Takes the shorter way round. Reading 359.999 where 0 is expected differs by 359.999 one
        // way but only 0.001 the other, and passes.
        EXPECT_LT(std::min(diff, 360.0f - diff), 1e-2f) << "axis " << i;
    }
}

// Inputs outside the range fold into it: -90 becomes 270 and 450 becomes 90. In the last case 120
// about x equals 60 about x with half turns about y and z.
INSTANTIATE_TEST_SUITE_P(
    Cases, EulerTest,
    ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{0, 0, 90}, {0, 0, 90}},
                      EulerCase{{0, 0, -90}, {0, 0, 270}}, EulerCase{{0, 0, 450}, {0, 0, 90}},
                      EulerCase{{30, 0, 0}, {30, 0, 0}}, EulerCase{{-30, 0, 0}, {330, 0, 0}},
                      EulerCase{{0, 45, 0}, {0, 45, 0}}, EulerCase{{0, 200, 0}, {0, 200, 0}},
                      EulerCase{{10, 20, 30}, {10, 20, 30}},
                      EulerCase{{350, 340, 330}, {350, 340, 330}},
                      // Past 90 degrees about x the same rotation reads back the short way.
                      EulerCase{{120, 0, 0}, {60, 180, 180}}));

TEST(Rotation, PositiveAngleAboutZTurnsXTowardY) {
    // The three checks fix the direction of each axis: z takes x to y, y takes z to x, and x takes
    // y to z.
    ExpectNear(QuatFromEuler({0, 0, 90}) * Vec3(1, 0, 0), {0, 1, 0});
    ExpectNear(QuatFromEuler({0, 90, 0}) * Vec3(0, 0, 1), {1, 0, 0});
    ExpectNear(QuatFromEuler({90, 0, 0}) * Vec3(0, 1, 0), {0, 0, 1});
}

TEST(Rotation, EulerAppliesZThenXThenY) {
    const Quat combined = QuatFromEuler({90, 90, 90});
    const Quat stepwise =
        AngleAxis(90, {0, 1, 0}) * AngleAxis(90, {1, 0, 0}) * AngleAxis(90, {0, 0, 1});
    // In a quaternion product the rightmost factor acts first. Here (1, 2, 3) becomes (-2, 1, 3)
    // about z, (-2, -3, 1) about x and (1, -3, 2) about y.
    ExpectNear(combined * Vec3(1, 2, 3), stepwise * Vec3(1, 2, 3));
}

TEST(TransformTest, WorldValuesFollowTheParentChain) {
    Harness h;
    SceneObject* parent = CreateObject("Parent");
    SceneObject* child = CreateObject("Child", parent);
    parent->GetTransform().SetLocalPosition({10, 0, 0});
    parent->GetTransform().SetLocalEulerAngles({0, 0, 90});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    child->GetTransform().SetLocalPosition({1, 0, 0});
    // Scale, then rotation, then translation: (1, 0, 0) doubles to (2, 0, 0), turns to (0, 2, 0)
    // and moves to (10, 2, 0).
    ExpectNear(child->GetTransform().Position(), {10, 2, 0});
    ExpectNear(child->GetTransform().EulerAngles(), {0, 0, 90});

    child->GetTransform().SetPosition({0, 0, 0});
    // The same steps undone: the world origin is (-10, 0, 0) from the parent, turned back by 90
    // degrees that is (0, 10, 0), and halved it is (0, 5, 0).
    ExpectNear(child->GetTransform().LocalPosition(), {0, 5, 0});
    ExpectNear(child->GetTransform().Position(), {0, 0, 0});
}

TEST(TransformTest, AWorldPlacementReadOnceFollowsEveryLaterChangeAboveIt) {
    // A grandchild's world position is read (and kept), then something above it changes.
    struct Case {
        const char* what;
        // One change made above the leaf, or to the link between its ancestors. The leaf's own
        // local values stay as they were.
        std::function<void(Transform& root, Transform& middle, Transform& other)> change;
        Vec3 expected;
    };
    const Case cases[] = {
        {"the root moved",
         [](Transform& r, Transform&, Transform&) {
             // The leaf starts at (1, 1, 0), so moving the root by 5 along x gives (6, 1, 0).
             r.SetLocalPosition({5, 0, 0});
         },
         {6, 1, 0}},
        {"the root moved in the world",
         [](Transform& r, Transform&, Transform&) {
             r.SetPosition({0, 3, 0});
         },
         {1, 4, 0}},
        {"the middle scaled",
         [](Transform&, Transform& m, Transform&) {
             // Scales the leaf's offset from the middle, not the middle's own position: x doubles
             // to 2 and y stays 1.
             m.SetLocalScale({2, 2, 2});
         },
         {2, 1, 0}},
        {"the middle turned",
         [](Transform&, Transform& m, Transform&) {
             // The leaf's offset (1, 0, 0) turns to (0, 1, 0) and adds to the middle at y 1,
             // giving (0, 2, 0).
             m.SetLocalEulerAngles({0, 0, 90});
         },
         {0, 2, 0}},
        {"the middle turned by Rotate",
         [](Transform&, Transform& m, Transform&) {
             // Starting from no rotation this equals setting the angles, but it goes through a
             // different call that must also refresh the kept placement.
             m.Rotate({0, 0, 90});
         },
         {0, 2, 0}},
        {"the middle put under another, keeping its local values",
         [](Transform&, Transform& m, Transform& o) { m.SetParent(&o, false); },
         {1, 11, 0}},
        {"the middle put at the root, keeping its place",
         [](Transform&, Transform& m, Transform&) { m.SetParent(nullptr); },
         {1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh engine for each case, so no change carries over into the next.
        Harness h;
        SceneObject* root = CreateObject("Root");
        SceneObject* middle = CreateObject("Middle", root);
        SceneObject* leaf = CreateObject("Leaf", middle);
        SceneObject* other = CreateObject("Other");
        other->GetTransform().SetPosition({0, 10, 0});
        middle->GetTransform().SetLocalPosition({0, 1, 0});
        leaf->GetTransform().SetLocalPosition({1, 0, 0});
        // This read matters beyond its check: it makes the leaf hold a computed world position,
        // which the change must then make outdated.
        ExpectNear(leaf->GetTransform().Position(), {1, 1, 0});
        c.change(root->GetTransform(), middle->GetTransform(), other->GetTransform());
        ExpectNear(leaf->GetTransform().Position(), c.expected);
        // A copy of the tree starts from the copied values, wherever the original stands.
        SceneObject* copy = Instantiate(*middle);
        // The expected value comes from the copy's own matrix applied to the leaf's local (1, 0,
        // 0), so one check fits each case. The fourth component is 1 so that translation counts.
        ExpectNear(copy->GetTransform().Find("Leaf")->Position(),
                   Vec3(copy->GetTransform().LocalToWorldMatrix() * Vec4(1, 0, 0, 1)));
    }
}

TEST(TransformTest, SetParentKeepsWorldPlacementOrLocalValues) {
    Harness h;
    SceneObject* a = CreateObject("A");
    SceneObject* b = CreateObject("B");
    a->GetTransform().SetPosition({5, 5, 0});
    b->GetTransform().SetPosition({1, 2, 3});
    b->GetTransform().SetParent(&a->GetTransform());
    ExpectNear(b->GetTransform().Position(), {1, 2, 3});
    // The parent is neither turned nor scaled, so the local value is a plain difference: (1, 2, 3)
    // minus (5, 5, 0).
    ExpectNear(b->GetTransform().LocalPosition(), {-4, -3, 3});

    SceneObject* c = CreateObject("C");
    c->GetTransform().SetLocalPosition({1, 0, 0});
    c->GetTransform().SetParent(&a->GetTransform(), false);
    // With false the local (1, 0, 0) is kept and the object jumps in the world to (5, 5, 0) plus
    // that.
    ExpectNear(c->GetTransform().Position(), {6, 5, 0});
}

TEST(TransformTest, RotateAroundTurnsPositionAndOrientation) {
    Harness h;
    SceneObject* o = CreateObject("O");
    o->GetTransform().SetPosition({2, 0, 0});
    o->GetTransform().RotateAround({1, 0, 0}, {0, 0, 1}, 90);
    // The offset from the pivot, (1, 0, 0), turns to (0, 1, 0) and is added back to (1, 0, 0).
    ExpectNear(o->GetTransform().Position(), {1, 1, 0});
    ExpectNear(o->GetTransform().EulerAngles(), {0, 0, 90});
    o->GetTransform().RotateAround({1, 0, 0}, {0, 0, 1}, -180);
    ExpectNear(o->GetTransform().Position(), {1, -1, 0});
    // The turns add up to 90 - 180 = -90, which reads back as 270.
    ExpectNear(o->GetTransform().EulerAngles(), {0, 0, 270});
}

TEST(TransformTest, ChildrenKeepOrderAndLookupIncludesInactive) {
    Harness h;
    SceneObject* root = CreateObject("Root");
    SceneObject* a = CreateObject("A", root);
    SceneObject* b = CreateObject("B", root);
    SceneObject* c = CreateObject("C", root);
    b->SetActive(false);
    EXPECT_EQ(root->GetTransform().Find("B"), &b->GetTransform());
    EXPECT_EQ(root->GetTransform().Find("Missing"), nullptr);
    EXPECT_EQ(c->GetTransform().GetSiblingIndex(), 2);
    c->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(root->GetTransform().GetChild(0), &c->GetTransform());
    // Moving C to the front shifts the others back by one, so the order is now C, A, B.
    EXPECT_EQ(a->GetTransform().GetSiblingIndex(), 1);
    SceneObject* deep = CreateObject("Deep", b);
    EXPECT_EQ(root->GetTransform().Find("B/Deep"), &deep->GetTransform());
    EXPECT_EQ(FindActiveObject("B"), nullptr);
    // Deep was not deactivated itself but lies under the inactive B, so the active lookup skips it
    // while the path lookup still finds it.
    EXPECT_EQ(FindActiveObject("Deep"), nullptr);
    EXPECT_EQ(FindActiveObject("C"), c);
}

}  // namespace
