// Contact-begin and trigger-begin events: how many, which way the normals point, between
// which kinds of objects, and what a callback may do to the world while they are sent.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/time.h"
#include "engine/testing/harness.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

namespace {

// ---- A sphere dropped on a box ----

struct DropCase {
    Body boxBody;
    bool sphereFirst;  // creation order decides which is Bullet's first body of the pair
};

class SphereDrop : public ::testing::TestWithParam<DropCase> {};

TEST_P(SphereDrop, RaisesOneContactBeginOnEachSideWithNormalsTowardTheReceiver) {
    Harness h;
    const DropCase c = GetParam();
    SceneObject* sphere = nullptr;
    SceneObject* box = nullptr;
    auto makeSphere = [&] {
        sphere = Make("Sphere", Collider::Sphere(0.5f), {0.0f, 2.0f, 0.0f}, Body::DYNAMIC);
    };
    auto makeBox = [&] { box = Make("Box", Collider::Box({4, 1, 4}), {0, 0, 0}, c.boxBody); };
    if (c.sphereFirst) {
        makeSphere();
        makeBox();
    } else {
        makeBox();
        makeSphere();
    }
    h.StepSeconds(3.0f);

    ASSERT_EQ(Rec(sphere).contacts.size(), 1u);
    ASSERT_EQ(Rec(box).contacts.size(), 1u);
    const ContactRecord& onSphere = Rec(sphere).contacts[0];
    const ContactRecord& onBox = Rec(box).contacts[0];
    EXPECT_EQ(onSphere.other, "Box");
    EXPECT_EQ(onSphere.otherObject, box);
    EXPECT_EQ(onSphere.otherCollider, box->GetComponent<Collider>());
    EXPECT_EQ(onBox.other, "Sphere");
    EXPECT_GT(onSphere.normal.y, 0.99f);
    EXPECT_LT(onBox.normal.y, -0.99f);
    EXPECT_GE(onSphere.pointCount, 1);
    EXPECT_NEAR(onSphere.point.y, 0.5f, 0.05f);  // the box's top face
    // The sphere was falling onto the box: it approached from above.
    EXPECT_LT(onSphere.relativeVelocity.y, -3.0f);
    EXPECT_FLOAT_EQ(onBox.relativeVelocity.y, -onSphere.relativeVelocity.y);
    EXPECT_TRUE(Rec(sphere).triggers.empty());
    // It rests on the box.
    EXPECT_NEAR(Y(sphere), 1.0f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Cases, SphereDrop,
                         ::testing::Values(DropCase{Body::NONE, true}, DropCase{Body::NONE, false},
                                           DropCase{Body::KINEMATIC, true},
                                           DropCase{Body::KINEMATIC, false}),
                         [](const auto& info) {
                             return std::string(BodyName(info.param.boxBody)) +
                                    (info.param.sphereFirst ? "_SphereFirst" : "_BoxFirst");
                         });

TEST(Contacts, ARollingBallBeginsOnce) {
    Harness h;
    SceneObject* floor = Make("Floor", Collider::Box({40, 1, 40}), {0, -0.5f, 0});
    SceneObject* ball = Make("Ball", Collider::Sphere(0.25f), {-5, 0.25f, 0}, Body::DYNAMIC);
    Rb(ball).SetVelocity({4, 0, 0});
    h.StepSeconds(2.5f);
    EXPECT_GT(ball->GetTransform().Position().x, -1.0f);  // it did roll
    EXPECT_EQ(Rec(ball).contacts.size(), 1u);
    EXPECT_EQ(Rec(floor).contacts.size(), 1u);
}

TEST(Contacts, ABallThatBouncesOffAndComesBackBeginsAgain) {
    Harness h;
    Make("Floor", Collider::Box({40, 1, 40}), {0, -0.5f, 0});
    SceneObject* ball = Make("Ball", Collider::Sphere(0.25f), {0, 3, 0}, Body::DYNAMIC);
    ball->GetComponent<Collider>()->bounciness = 0.9f;
    ball->GetComponent<Collider>()->Refresh();
    h.StepSeconds(5.0f);
    EXPECT_GE(Rec(ball).contacts.size(), 3u);
}

// ---- Triggers ----

TEST(Triggers, ATriggerRaisesOneEnterAndDoesNotStopWhatPassesThrough) {
    Harness h;
    SceneObject* zone = Make("Zone", Collider::Box({2, 1, 2}), {0, 0, 0});
    zone->GetComponent<Collider>()->isTrigger = true;
    zone->GetComponent<Collider>()->Refresh();
    SceneObject* ball = Make("Ball", Collider::Sphere(0.25f), {0, 2, 0}, Body::DYNAMIC);

    const float seconds = 1.2f;
    h.StepSeconds(seconds);
    EXPECT_EQ(Rec(zone).triggers, std::vector<std::string>{"Ball"});
    EXPECT_EQ(Rec(ball).triggers, std::vector<std::string>{"Zone"});
    EXPECT_TRUE(Rec(zone).contacts.empty());
    EXPECT_TRUE(Rec(ball).contacts.empty());
    // Free fall, untouched: y = 2 - g t^2 / 2 (within the integrator's step error).
    const float expected = 2.0f - 0.5f * 9.81f * seconds * seconds;
    EXPECT_NEAR(Y(ball), expected, 0.15f);
    EXPECT_NEAR(Rb(ball).Velocity().y, -9.81f * seconds, 0.05f);
}

TEST(Triggers, ATriggerMovedByCodeOntoAFixedColliderEntersOnce) {
    Harness h;
    SceneObject* wall = Make("Wall", Collider::Box({1, 1, 1}), {3, 0, 0});
    SceneObject* probe = Make("Probe", Collider::Sphere(0.3f), {0, 0, 0});
    probe->GetComponent<Collider>()->isTrigger = true;
    probe->GetComponent<Collider>()->Refresh();
    for (int i = 0; i < 100; ++i) {
        probe->GetTransform().Translate({0.05f, 0, 0});
        h.StepFrames(1);
    }
    EXPECT_EQ(Rec(probe).triggers, std::vector<std::string>{"Wall"});
    EXPECT_EQ(Rec(wall).triggers, std::vector<std::string>{"Probe"});
}

// ---- Objects moved by code ----

struct MovedPair {
    Body mover;
    Body target;
};

class MovedByCode : public ::testing::TestWithParam<MovedPair> {};

// The target stands still long enough for Bullet to put it to sleep before the mover comes.
TEST_P(MovedByCode, OverlapsRaiseBeginOnBothAndAgainAfterParting) {
    Harness h;
    const MovedPair c = GetParam();
    SceneObject* target = Make("Target", Collider::Box({1, 1, 1}), {0, 0, 0}, c.target);
    SceneObject* mover = Make("Mover", Collider::Sphere(0.25f), {-3, 0, 0}, c.mover);
    if (c.target == Body::KINEMATIC) Rb(target).SetUseGravity(false);
    h.StepSeconds(3.0f);
    EXPECT_TRUE(Rec(target).contacts.empty());

    auto moveTo = [&](float x, int frames) {
        const float start = mover->GetTransform().Position().x;
        for (int i = 1; i <= frames; ++i) {
            mover->GetTransform().SetPosition({start + (x - start) * i / frames, 0, 0});
            h.StepFrames(1);
        }
    };
    moveTo(0.0f, 30);     // into the target
    h.StepSeconds(1.0f);  // resting inside it
    ASSERT_EQ(Rec(mover).contacts.size(), 1u);
    ASSERT_EQ(Rec(target).contacts.size(), 1u);
    EXPECT_EQ(Rec(mover).contacts[0].other, "Target");
    EXPECT_EQ(Rec(target).contacts[0].other, "Mover");
    // The mover came from -x.
    EXPECT_LT(Rec(mover).contacts[0].normal.x, -0.5f);
    EXPECT_GT(Rec(mover).contacts[0].relativeVelocity.x, 1.0f);

    moveTo(-3.0f, 20);
    moveTo(0.0f, 20);
    EXPECT_EQ(Rec(mover).contacts.size(), 2u);
    EXPECT_EQ(Rec(target).contacts.size(), 2u);
}

TEST_P(MovedByCode, AnObjectMadeOverlappingAnotherBeginsAtTheNextStep) {
    Harness h;
    const MovedPair c = GetParam();
    SceneObject* target = Make("Target", Collider::Box({1, 1, 1}), {0, 0, 0}, c.target);
    if (c.target == Body::KINEMATIC) Rb(target).SetUseGravity(false);
    h.StepSeconds(3.0f);
    SceneObject* mover = Make("Mover", Collider::Sphere(0.25f), {0.4f, 0, 0}, c.mover);
    h.StepFrames(2);
    EXPECT_EQ(Rec(mover).contacts.size(), 1u);
    EXPECT_EQ(Rec(target).contacts.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, MovedByCode,
                         ::testing::Values(MovedPair{Body::KINEMATIC, Body::KINEMATIC},
                                           MovedPair{Body::NONE, Body::NONE},
                                           MovedPair{Body::NONE, Body::KINEMATIC},
                                           MovedPair{Body::KINEMATIC, Body::NONE}),
                         [](const auto& info) {
                             return std::string(BodyName(info.param.mover)) + "_into_" +
                                    BodyName(info.param.target);
                         });

TEST(MovedByCode, AColliderOnAChildFollowsItsMovingParent) {
    Harness h;
    SceneObject* target = Make("Target", Collider::Box({1, 1, 1}), {3, 0, 0});
    SceneObject* parent = CreateObject("Ship");
    SceneObject* part = Make("Part", Collider::Sphere(0.25f), {0, 0, 0}, Body::NONE, 0, parent);
    part->GetTransform().SetLocalPosition({1, 0, 0});
    h.StepSeconds(1.0f);
    EXPECT_TRUE(Rec(part).contacts.empty());
    parent->GetTransform().SetPosition({1.8f, 0, 0});  // the part lands at x = 2.8
    h.StepFrames(1);
    EXPECT_EQ(Rec(part).contacts.size(), 1u);
    EXPECT_EQ(Rec(target).contacts.size(), 1u);
}

// ---- What callbacks may do ----

// Runs an action the first time its object gets a contact or trigger begin.
class OnFirstContact : public ComponentOf<OnFirstContact> {
public:
    enum class Action {
        DESTROY_SELF,
        DEACTIVATE_SELF,
        DESTROY_OTHER,
        DEACTIVATE_OTHER,
        MAKE_OTHER_DYNAMIC
    };
    explicit OnFirstContact(Action action = Action::DESTROY_SELF) : action(action) {}
    void OnContactBegin(const Contact& c) override { Act(*c.otherObject); }
    void OnTriggerBegin(Collider& other) override { Act(other.Object()); }
    void Act(SceneObject& other) {
        if (++calls > 1) return;
        switch (action) {
            case Action::DESTROY_SELF:
                Destroy(&Object());
                break;
            case Action::DEACTIVATE_SELF:
                Object().SetActive(false);
                break;
            case Action::DESTROY_OTHER:
                Destroy(&other);
                break;
            case Action::DEACTIVATE_OTHER:
                other.SetActive(false);
                break;
            case Action::MAKE_OTHER_DYNAMIC:
                if (RigidBody* rb = other.GetComponent<RigidBody>()) rb->SetKinematic(false);
                break;
        }
    }
    Action action;
    int calls = 0;
};

using Action = OnFirstContact::Action;

class CallbackAction : public ::testing::TestWithParam<Action> {};

// A bullet flies into two targets that it touches in the same step.
TEST_P(CallbackAction, IsSafeAndLaterStepsGoOn) {
    Harness h;
    SceneObject* left = Make("Left", Collider::Box({1, 1, 1}), {3, 0.55f, 0}, Body::KINEMATIC);
    SceneObject* right = Make("Right", Collider::Box({1, 1, 1}), {3, -0.55f, 0}, Body::KINEMATIC);
    SceneObject* bullet = Make("Bullet", Collider::Sphere(0.2f), {0, 0, 0}, Body::DYNAMIC);
    Rb(left).SetUseGravity(false);
    Rb(right).SetUseGravity(false);
    Rb(bullet).SetUseGravity(false);
    Ref<OnFirstContact> action = bullet->AddComponent<OnFirstContact>(GetParam());
    ObjectRef bulletRef = bullet->Ref();
    ObjectRef leftRef = left->Ref();
    ObjectRef rightRef = right->Ref();
    auto contactsOf = [](const ObjectRef& o) { return o ? Rec(o.Get()).contacts.size() : 0u; };
    Rb(bullet).SetVelocity({10, 0, 0});
    h.StepSeconds(1.0f);

    // The bullet's first callback may have removed it or one target; every contact of the
    // step in which it hit was still sent to objects that were active.
    const bool selfGone =
        GetParam() == Action::DESTROY_SELF || GetParam() == Action::DEACTIVATE_SELF;
    EXPECT_EQ(static_cast<bool>(bulletRef), GetParam() != Action::DESTROY_SELF);
    if (action) {
        EXPECT_GE(action->calls, 1);
    }
    EXPECT_GE(contactsOf(leftRef) + contactsOf(rightRef),
              GetParam() == Action::DESTROY_OTHER ? 0u : 1u);
    if (selfGone) {
        EXPECT_EQ(contactsOf(leftRef) + contactsOf(rightRef), 2u);
    }
    h.StepSeconds(1.0f);
    EXPECT_GE(World().StepCount(), 100);
}

INSTANTIATE_TEST_SUITE_P(Cases, CallbackAction,
                         ::testing::Values(Action::DESTROY_SELF, Action::DEACTIVATE_SELF,
                                           Action::DESTROY_OTHER, Action::DEACTIVATE_OTHER,
                                           Action::MAKE_OTHER_DYNAMIC));

TEST(Callbacks, AnObjectDeactivatedByAnEarlierCallbackOfTheStepGetsNothing) {
    Harness h;
    SceneObject* target = Make("Target", Collider::Box({1, 1, 1}), {0, 0, 0});
    SceneObject* bullet = Make("Bullet", Collider::Sphere(0.2f), {0.5f, 0, 0});
    // Whichever of the two is told first switches the other off.
    target->AddComponent<OnFirstContact>(Action::DEACTIVATE_OTHER);
    bullet->AddComponent<OnFirstContact>(Action::DEACTIVATE_OTHER);
    h.StepFrames(2);
    EXPECT_EQ(Rec(target).contacts.size() + Rec(bullet).contacts.size(), 1u);
}

// With several fixed steps in one frame, a bullet destroyed in its callback hits nothing more,
// although the engine frees it only at the end of the frame.
TEST(Callbacks, AnObjectDestroyedInACallbackTakesNoPartInTheFrameLaterSteps) {
    HarnessDef def;
    def.frameSeconds = 0.2f;  // ten fixed steps per frame
    Time::maxFixedStepsPerFrame = 10;
    Harness h(def);
    Time::maxFixedStepsPerFrame = 10;
    SceneObject* first = Make("First", Collider::Box({0.2f, 1, 1}), {1, 0, 0});
    SceneObject* second = Make("Second", Collider::Box({0.2f, 1, 1}), {1.5f, 0, 0});
    for (SceneObject* gate : {first, second}) {
        gate->GetComponent<Collider>()->isTrigger = true;
        gate->GetComponent<Collider>()->Refresh();
    }
    SceneObject* bullet = Make("Bullet", Collider::Sphere(0.1f), {0.5f, 0, 0}, Body::DYNAMIC);
    Rb(bullet).SetUseGravity(false);
    Rb(bullet).SetVelocity({10, 0, 0});
    bullet->AddComponent<OnFirstContact>(Action::DESTROY_SELF);
    h.StepFrames(1);
    EXPECT_EQ(Rec(first).triggers.size(), 1u);
    EXPECT_TRUE(Rec(second).triggers.empty());  // the bullet would have reached it
    EXPECT_EQ(World().BodyCount(), 2);
    Time::maxFixedStepsPerFrame = 8;
}

// A blast that frees a fixed cube: switching the body re-adds it to Bullet, which must not
// look like a new contact.
TEST(Callbacks, ACubeTurnedDynamicInACallbackBeginsNoSecondTime) {
    Harness h;
    SceneObject* cube = Make("Cube", Collider::Box({0.5f, 0.5f, 0.5f}), {0, 1, 0}, Body::KINEMATIC);
    h.StepSeconds(3.0f);  // the cube has gone to sleep by now
    SceneObject* blast = Make("Blast", Collider::Sphere(2.0f), {0, 1, 0});
    blast->GetComponent<Collider>()->isTrigger = true;
    blast->GetComponent<Collider>()->Refresh();
    blast->AddComponent<OnFirstContact>(Action::MAKE_OTHER_DYNAMIC);
    h.StepFrames(1);
    ASSERT_EQ(Rec(cube).triggers.size(), 1u);
    EXPECT_FALSE(Rb(cube).IsKinematic());
    h.StepFrames(10);
    EXPECT_EQ(Rec(cube).triggers.size(), 1u);  // still inside the blast: no new begin
    EXPECT_LT(Y(cube), 0.9f);                  // and falling
}

}  // namespace
