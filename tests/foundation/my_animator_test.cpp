// The tween engine on a small headless scene: chains, curves, easing timings, end routines
// and the order of a pass, deletion, objects destroyed behind the engine's back, and the two
// shared sequences (flying points label, flying star). A test controller steps the engine in
// its OnFrame, as a game controller does.
#include "foundation/my_animator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sound_source.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/render/sprite_view.h"
#include "engine/render/text_view.h"
#include "engine/testing/harness.h"
#include "engine/ui/image.h"
#include "foundation/animator_owner.h"
#include "foundation/object_animator.h"
#include "foundation/sounds.h"
#include "foundation/utils.h"

using namespace engine;

namespace {

using A = MyAnimator;

// Stands in for a game controller: owns the engine, steps it every frame and records the
// routines the engine starts on it.
class TestMain : public AnimatorOwnerOf<TestMain> {
public:
    // One entry per routine run. The time is read when the routine body executes, so a test can
    // compare the arrival of a routine with the moment it queued the animation.
    struct Call {
        std::string name;
        RoutineArgs args;
        float time;
    };

    // The scene builder adds this component before it creates Canvas, so the counter lookup finds
    // its object only if OnCreate runs after the scene is built. The inherited raw pointer sounds
    // borrows from soundPlayer, which must therefore live as long as the engine can ask for a
    // sound.
    void OnCreate() override {
        animator = std::make_shared<MyAnimator>(this);
        soundPlayer = std::make_shared<Sounds>();
        sounds = soundPlayer.get();
        pointsTextObject = FindByPath(Object().GetEngine(), "Canvas/PointsText");
        // Each lambda copies a pointer to a string literal, which outlives the loop, so capturing
        // the name by value is enough.
        for (const char* name : {"AddPoints", "Mark"}) {
            RegisterRoutine(name,
                            [this, name](const RoutineArgs& args) { return Record(name, args); });
        }
        RegisterRoutine("ClearAll", [this](const RoutineArgs&) { return ClearAll(); });
    }
    void OnFrame() override {
        // With stepping off, a test makes its own Step calls and reads their results without the
        // frame loop advancing the same engine in between.
        if (stepping) lastStep = animator->Step();
    }
    // Keeps x and y and replaces z, with no camera involved. Expected positions can then be
    // written down directly: a counter at (3, 8, 0) with zValue -2 becomes (3, 8, -2).
    Vec3 CanvasItemToWorldPosition(SceneObject* item, float zValue) override {
        Vec3 p = item->GetTransform().Position();
        p.z = zValue;
        return p;
    }

    // A coroutine, so both parameters are taken by value: they are kept in its frame and stay
    // valid even if the body runs after the caller's references are gone.
    Sequence Record(std::string name, RoutineArgs args) {
        calls.push_back({std::move(name), std::move(args), Time::time});
        co_return;
    }
    // Reached as an end routine, so DeleteAll runs while the Step that started the routine is
    // still on the call stack.
    Sequence ClearAll() {
        animator->DeleteAll();
        co_return;
    }

    std::shared_ptr<MyAnimator> animator;
    std::shared_ptr<Sounds> soundPlayer;
    std::vector<Call> calls;
    bool stepping = true;
    bool lastStep = false;
};

// Deletes the animations of another object when it is shown: code run from inside a pass.
class DeleteOnActivate : public ComponentOf<DeleteOnActivate> {
public:
    // Both pointers start as null, so an activation before the test has filled them in does
    // nothing.
    void OnActivate() override {
        if (animator && victim) animator->DeleteObjectAnims(victim);
    }
    MyAnimator* animator = nullptr;
    SceneObject* victim = nullptr;
};

// Builds the objects that the animator and the tests look up by name or path, so renaming or
// moving one here breaks those lookups. The label, star, sparks and sounds are hidden originals:
// the tests check the shown copies under Runtime.
void BuildAnimTestScene(Scene&) {
    CreateObject("Main")->AddComponent<TestMain>();
    SceneObject* canvas = CreateObject("Canvas");
    CreateObject("PointsText", canvas)->GetTransform().SetPosition({3.0f, 8.0f, 0.0f});
    SceneObject* stars = CreateObject("Stars", canvas);
    SceneObject* star1 = CreateObject("Star1", stars);
    star1->GetTransform().SetPosition({-2.0f, 6.0f, 0.0f});
    star1->AddComponent<Image>();
    // Hidden at the start because the flying star test takes the moment it becomes active as the
    // end of the flight.
    star1->SetActive(false);

    SceneObject* flying = CreateObject("FlyingUIPivots", CreateObject("Pivots"));
    SceneObject* label = CreateObject("FlyingLabel", flying);
    label->AddComponent<TextView>("0", 0.5f);
    label->SetActive(false);
    SceneObject* star = CreateObject("FlyingStar", flying);
    star->AddComponent<SpriteView>();
    // The base size for the flying star test: twelve times 0.5 gives the peak of 6.0 expected
    // there.
    star->GetTransform().SetLocalScale(Vec3(0.5f));
    star->SetActive(false);
    CreateObject("Sparks", flying)->SetActive(false);
    CreateObject("AllSounds", CreateObject("Runtime"));
    SceneObject* soundFolder = CreateObject("Sounds");
    // The sounds start inactive so that a test can tell one played in place, which turns its own
    // object active, from one played as a copy under Runtime/AllSounds.
    for (const char* name : {"Popping", "WinningStar"}) {
        SceneObject* sound = CreateObject(name, soundFolder);
        sound->AddComponent<SoundSource>();
        sound->SetActive(false);
    }

    CreateObject("Box");
    CreateObject("Other");
}

// Loads the scene afresh for each test and keeps shortcuts into it. The raw pointers are borrowed:
// the scene owns the objects and TestMain owns the animator, so box and other dangle once a test
// has them destroyed.
class MyAnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Utils::ResetForTests();
        h.GetEngine().RegisterScene("AnimTest", BuildAnimTestScene);
        // A fatal failure here leaves SetUp before the lookups below can dereference a missing
        // object, and GoogleTest then skips the test body.
        ASSERT_TRUE(h.LoadScene("AnimTest"));
        main = h.Find("Main")->GetComponent<TestMain>();
        anim = main->animator.get();
        box = h.Find("Box");
        other = h.Find("Other");
    }
    void TearDown() override { Utils::ResetForTests(); }

    // Frames until the animation has left the engine; -1 when it is still there after max.
    int FramesUntilGone(int id, int maxFrames = 500) {
        // Steps first and looks afterwards, so the frame in which the animation leaves is counted
        // and an id that is already gone gives 1, not 0. With maxFrames 1 the answer is 1 if it
        // left in that frame and -1 if it did not.
        for (int frame = 1; frame <= maxFrames; ++frame) {
            h.StepFrames(1);
            if (!anim->GetAnimById(id)) return frame;
        }
        return -1;
    }
    // Counts lines, not occurrences. It matches plain substrings, so callers searching for an id
    // add a space after it; otherwise "animation 1" would also match "animation 12".
    int CountLogLines(const std::string& text) const {
        const auto lines = h.LogLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
            return l.find(text) != std::string::npos;
        }));
    }
    // False for a waiting animation as well as for one that has finished or was deleted; use
    // GetAnimById to tell these apart.
    bool IsRunning(int id) const { return anim->RunningAnims().contains(id); }

    Harness h;
    TestMain* main = nullptr;
    MyAnimator* anim = nullptr;
    SceneObject* box = nullptr;
    SceneObject* other = nullptr;
};

// A tolerance of 0 demands equal components. The tests use it where an animation must land on its
// target itself and not merely close to it.
void ExpectVecNear(const Vec3& actual, const Vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ---- Chains ----

TEST_F(MyAnimatorTest, ChainStartsInTurnAndEachLinkCapturesItsStartValueWhenItStarts) {
    const int a = anim->AddAnim(box, A::ANIM_POSITION, {1, 0, 0}, 0.2f);
    const int b = anim->AddWaitingAnim(box, A::ANIM_POSITION, {1, 2, 0}, 0.2f, a);
    const int c = anim->AddWaitingAnim(box, A::ANIM_POSITION, {0, 2, 0}, 0.2f, b);
    // Captured when added, from where the box is now; replaced when each starts.
    ExpectVecNear(anim->GetAnimById(b)->initialVector, {0, 0, 0}, 0.0f);
    // Just the head of the chain runs, yet the object index below already lists all three, so
    // waiting links count as animations of the box.
    EXPECT_TRUE(IsRunning(a));
    EXPECT_FALSE(IsRunning(b));
    EXPECT_FALSE(IsRunning(c));
    EXPECT_EQ(anim->AnimsByObjectId().at(box->Id()).size(), 3u);

    std::vector<int> startFrame(3, -1);
    const int ids[3] = {a, b, c};
    for (int frame = 1; frame <= 100 && anim->GetAnimById(c); ++frame) {
        h.StepFrames(1);
        for (int i = 0; i < 3; ++i) {
            const A::MyAnim* m = anim->GetAnimById(ids[i]);
            // startTime is -1 until the first step of an animation, so the first frame with a
            // value of 0 or more is the frame in which it began.
            if (startFrame[i] < 0 && m && m->startTime >= 0.0f) startFrame[i] = frame;
        }
        // Checked on each frame in which b runs. Its start value must be (1, 0, 0), the target of
        // a, and not the (0, 0, 0) captured when it was added. The tolerance of 0 works because a
        // ends exactly on its target.
        if (const A::MyAnim* mb = anim->GetAnimById(b); mb && IsRunning(b)) {
            ExpectVecNear(mb->initialVector, {1, 0, 0}, 0.0f);
        }
        if (const A::MyAnim* mc = anim->GetAnimById(c); mc && IsRunning(c)) {
            ExpectVecNear(mc->initialVector, {1, 2, 0}, 0.0f);
        }
    }
    EXPECT_EQ(startFrame[0], 1);
    // A link of 0.2 s spans about ten frames of 0.02 s, a little fewer because easing ends it
    // early. More than five frames apart is a loose bound that still rules out links running side
    // by side.
    EXPECT_GT(startFrame[1], startFrame[0] + 5);
    EXPECT_GT(startFrame[2], startFrame[1] + 5);
    EXPECT_EQ(anim->GetAnimById(c), nullptr);
    ExpectVecNear(box->GetTransform().Position(), {0, 2, 0}, 0.0f);
    EXPECT_FALSE(anim->HasAnimation(box));
}

TEST_F(MyAnimatorTest, WaitingOnAnIdThatIsNotThereStartsAtOnce) {
    const int finished = anim->AddAnim(nullptr, A::ANIM_DELAY, {}, 0.0f);
    h.StepFrames(1);
    ASSERT_EQ(anim->GetAnimById(finished), nullptr);
    const int deleted = anim->AddAnim(other, A::ANIM_POSITION, {5, 0, 0}, 1.0f);
    anim->DeleteObjectAnims(other);
    // Covers an id that finished, one that was deleted, -1, which callers pass for "wait for
    // nothing", and a number not handed out here. Waiting on any of them would otherwise last
    // forever, since no finish is left to release the new animation.
    for (int waitFor : {finished, deleted, -1, 99999}) {
        const int id = anim->AddWaitingAnim(box, A::ANIM_SCALE, {2, 2, 2}, 1.0f, waitFor);
        EXPECT_TRUE(IsRunning(id)) << "waiting for " << waitFor;
    }
}

TEST_F(MyAnimatorTest, DelayWithoutObjectThenWaitingObjectAnimation) {
    const int delay = anim->AddAnim(nullptr, A::ANIM_DELAY, {}, 1.0f);
    const int move = anim->AddWaitingAnim(box, A::ANIM_POSITION, {2, 0, 0}, 0.1f, delay);
    // The delay has no object and so no entry in the index; the single entry belongs to the box,
    // whose animation is still waiting.
    EXPECT_EQ(anim->AnimsByObjectId().size(), 1u);
    EXPECT_EQ(anim->AnimsByObjectId().at(box->Id()), std::set<int>{move});

    const int delayFrames = FramesUntilGone(delay);
    // The first frame starts the clock and 47 more bring it to 0.94 s, the first frame past the
    // eased finish at about 0.937 s. That makes 48 frames, or 0.96 s, so the tolerance has to
    // cover one frame.
    EXPECT_NEAR(delayFrames * 0.02f, 0.94f, 0.021f);
    ExpectVecNear(box->GetTransform().Position(), {0, 0, 0}, 0.0f);
    // The move is released in the same pass that ends the delay, which is why it is already
    // running here while the box has not moved yet.
    EXPECT_TRUE(IsRunning(move));
    EXPECT_GT(FramesUntilGone(move), 0);
    ExpectVecNear(box->GetTransform().Position(), {2, 0, 0}, 0.0f);
}

// ---- Single steps, timings and curves ----

TEST_F(MyAnimatorTest, ZeroSecondsFinishesAtTheFirstStepExactlyOnTarget) {
    struct Case {
        int type;
        Vec3 target;
    };
    const Case cases[] = {
        {A::ANIM_POSITION, {1.25f, -3.5f, 2.0f}},
        {A::ANIM_SCALE, {0.3f, 2.0f, 1.5f}},
        {A::ANIM_ROTATION, {0.0f, 0.0f, 47.0f}},
        {A::ANIM_LOCAL_POSITION, {-7.0f, 0.5f, 0.0f}},
    };
    // The parent's offset of 10 keeps world and local positions apart. For the world target x of
    // 1.25 the local x is -8.75, so an animation that wrote to the wrong one of the two would miss
    // by 10.
    box->GetTransform().SetParent(&other->GetTransform());
    other->GetTransform().SetPosition({10, 0, 0});
    for (const Case& c : cases) {
        const int id = anim->AddAnim(box, c.type, c.target, 0.0f);
        // The limit of one frame turns a late finish into -1, so a zero duration may not take a
        // second step.
        EXPECT_EQ(FramesUntilGone(id, 1), 1) << "type " << c.type;
        const Transform& t = box->GetTransform();
        const Vec3 value = c.type == A::ANIM_POSITION   ? t.Position()
                           : c.type == A::ANIM_SCALE    ? t.LocalScale()
                           : c.type == A::ANIM_ROTATION ? t.EulerAngles()
                                                        : t.LocalPosition();
        ExpectVecNear(value, c.target, c.type == A::ANIM_ROTATION ? 1e-3f : 1e-5f);
    }
}

TEST_F(MyAnimatorTest, DelayOfOneSecondFinishesWhenItsWorkingVectorIsCloseEnough) {
    // Finished once the working vector is within 0.02 of (1, 1, 1): after about 0.937 s
    // eased, 0.988 s linear; the first 0.02 s frame at or after that is the one.
    struct Case {
        bool smooth;
        float expectedSeconds;
    };
    // The linear figure follows from the distance in three dimensions: at time t the vector (t, t,
    // t) is sqrt(3) * (1 - t) from (1, 1, 1), which drops to 0.02 at t = 0.988.
    for (const Case c : {Case{true, 0.937f}, Case{false, 0.988f}}) {
        const int id = anim->AddAnim(nullptr, A::ANIM_DELAY, {5, 5, 5}, 1.0f);
        anim->SetSmoothEdges(id, c.smooth);
        // The caller's target (5, 5, 5) is replaced for a delay, so the finishing time does not
        // depend on what was passed in.
        EXPECT_EQ(anim->GetAnimById(id)->finalVector, Vec3(1, 1, 1));
        h.StepFrames(1);
        // Must be read after one step, since startTime is still -1 before that, and while the
        // record exists, since the lookup returns null once the delay is over.
        const float started = anim->GetAnimById(id)->startTime;
        int frames = 0;
        // The cap of 100 frames is 2 s, so a delay that never ends leaves the loop and then fails
        // the upper bound below.
        while (anim->GetAnimById(id) && frames < 100) {
            h.StepFrames(1);
            ++frames;
        }
        const float elapsed = Time::time - started;
        EXPECT_GE(elapsed + 1e-4f, c.expectedSeconds) << "smooth " << c.smooth;
        EXPECT_LT(elapsed, c.expectedSeconds + 0.02f + 1e-4f) << "smooth " << c.smooth;
    }
}

TEST_F(MyAnimatorTest, CurvedFlightPassesTheParabolaTopHalfWayAndEndsOnTarget) {
    // In the first case x runs from 0 to 4, so half-way it is 2, while the curve lifts y to 4
    // although start and target both have y 0. The second case swaps the two axes.
    struct Case {
        int curve;
        Vec3 target;
        Vec3 halfWay;
    };
    const Case cases[] = {
        {A::CURVE_Y_BASED_ON_X, {4, 0, 0}, {2, 4, 0}},
        {A::CURVE_X_BASED_ON_Y, {0, 4, 0}, {4, 2, 0}},
    };
    for (const Case& c : cases) {
        // The previous case left the box on its own target, so the start is put back before the
        // next animation is added and captures it.
        box->GetTransform().SetPosition({0, 0, 0});
        const int id = anim->AddAnim(box, A::ANIM_POSITION, c.target, 1.0f);
        anim->SetCurve(id, c.curve, 1.0f);
        h.StepFrames(1);  // the first step starts the clock
        h.StepFrames(25);
        // After the step that starts the clock, 25 frames of 0.02 s make 0.5 s, half of the
        // duration.
        ExpectVecNear(box->GetTransform().Position(), c.halfWay, 0.01f);
        EXPECT_GT(FramesUntilGone(id), 0);
        ExpectVecNear(box->GetTransform().Position(), c.target, 0.0f);
    }
}

TEST_F(MyAnimatorTest, DimsSpriteAndImageAlphaOnly) {
    auto* sprite = box->AddComponent<SpriteView>();
    sprite->color = {0.2f, 0.4f, 0.6f, 1.0f};
    auto* image = other->AddComponent<Image>();
    image->color = {0.9f, 0.8f, 0.7f, 1.0f};
    // The colour is held by pointer so that each check reads the live component, while the copy
    // named before keeps the values from ahead of the animation.
    struct Case {
        int type;
        SceneObject* object;
        Color* color;
    };
    for (const Case& c : {Case{A::ANIM_DIM_SPRITE_RENDERER, box, &sprite->color},
                          Case{A::ANIM_DIM_IMAGE, other, &image->color}}) {
        const Color before = *c.color;
        const int id = anim->AddAnim(c.object, c.type, {0, 0, 0}, 0.5f);
        h.StepFrames(1);
        h.StepFrames(12);  // 0.24 s after the first step: about half-way
        EXPECT_NEAR(c.color->a, 0.5f, 0.04f);
        EXPECT_GT(FramesUntilGone(id), 0);
        EXPECT_EQ(c.color->a, 0.0f);
        // Converting to Vec3 drops alpha, so this compares red, green and blue with their values
        // before the dimming.
        EXPECT_EQ(Vec3(*c.color), Vec3(before));
    }
    // Nothing to dim on the object: the caller's mistake shows at once.
    EXPECT_THROW(anim->AddAnim(h.Find("Canvas"), A::ANIM_DIM_IMAGE, {}, 1.0f),
                 std::invalid_argument);
    // A null object is refused for a type that moves something, whereas delays and sounds are
    // added without one elsewhere in these tests.
    EXPECT_THROW(anim->AddAnim(nullptr, A::ANIM_POSITION, {}, 1.0f), std::invalid_argument);
}

// The target lies a quarter turn from the start in the positive direction. With direction -1 the
// box is moving away from it at the half-way check, at 315 degrees with a negative y, and must
// still end exactly on (0, 1, 0).
TEST_F(MyAnimatorTest, RotateAroundTurnsAboutTheLineAndLandsOnTarget) {
    for (int direction : {1, -1}) {
        box->GetTransform().SetPosition({1, 0, 0});
        box->GetTransform().SetRotation(IDENTITY_ROTATION);
        const int id = anim->AddAnim(box, A::ANIM_ROTATE_AROUND, {0, 1, 0}, 1.0f);
        anim->SetRotateAroundInfo(id, {0, 0, 0}, {0, 0, 1}, direction);
        h.StepFrames(25);  // 25 steps of 90 degrees per second
        const Vec3 mid = box->GetTransform().Position();
        // A constant distance from the origin shows that the box travels on the circle and does
        // not cut straight across to the target.
        EXPECT_NEAR(glm::length(mid), 1.0f, 1e-4f);
        EXPECT_NEAR(mid.x, std::cos(glm::radians(45.0f)), 0.01f);
        EXPECT_NEAR(mid.y, direction * std::sin(glm::radians(45.0f)), 0.01f);
        EXPECT_NEAR(box->GetTransform().EulerAngles().z, direction > 0 ? 45.0f : 315.0f, 0.05f);
        EXPECT_GT(FramesUntilGone(id), 0);
        ExpectVecNear(box->GetTransform().Position(), {0, 1, 0}, 0.0f);
    }
    // An axis of length zero defines no line to turn about, so it is rejected when it is set and
    // not during a later step.
    EXPECT_THROW(anim->SetRotateAroundInfo(anim->AddAnim(box, A::ANIM_ROTATE_AROUND, {}, 1.0f), {},
                                           {0, 0, 0}, 1),
                 std::invalid_argument);
}

// Each animation is given 5 seconds, yet a single frame must finish it, so the duration has no
// influence on these types.
TEST_F(MyAnimatorTest, ShowHideAndDestroyActAtTheirFirstStep) {
    other->SetActive(false);
    anim->AddAnim(other, A::ANIM_ENABLE, {}, 5.0f);
    anim->AddAnim(h.Find("Canvas"), A::ANIM_DISABLE, {}, 5.0f);
    anim->AddAnim(box, A::ANIM_DESTROY, {}, 5.0f);
    // The box pointer cannot be asked whether its object still exists; the ObjectRef turns false
    // once the object is destroyed.
    const ObjectRef boxRef(box);
    h.StepFrames(1);
    EXPECT_TRUE(other->ActiveSelf());
    EXPECT_FALSE(h.Find("Canvas")->ActiveSelf());
    EXPECT_FALSE(boxRef);
    EXPECT_TRUE(anim->AllAnims().empty());
    EXPECT_TRUE(anim->AnimsByObjectId().empty());
}

// ---- The pass ----

TEST_F(MyAnimatorTest, EndRoutineStartsWithItsArgumentAndEndsThePass) {
    // The order of adding matters: the pass reaches this animation first, then the one with the
    // routine, then the one named after. Starting a routine ends the pass, so the last one has to
    // wait for the next frame.
    const int before = anim->AddAnim(box, A::ANIM_POSITION, {3, 0, 0}, 1.0f);
    const int withRoutine = anim->AddAnim(nullptr, A::ANIM_DELAY, {}, 0.0f);
    // The text is wrapped in std::string on purpose. A bare literal would be stored in std::any as
    // a const char*, and the any_cast to std::string below would throw.
    anim->SetRoutineAfter(withRoutine, "Mark", {7, std::string("seven")});
    const int next = anim->AddWaitingAnim(other, A::ANIM_SCALE, {2, 2, 2}, 1.0f, withRoutine);
    const int after = anim->AddAnim(other, A::ANIM_POSITION, {0, 3, 0}, 1.0f);

    h.StepFrames(1);
    ASSERT_EQ(main->calls.size(), 1u);
    EXPECT_EQ(main->calls[0].name, "Mark");
    ASSERT_EQ(main->calls[0].args.size(), 2u);
    EXPECT_EQ(std::any_cast<int>(main->calls[0].args[0]), 7);
    EXPECT_EQ(std::any_cast<std::string>(main->calls[0].args[1]), "seven");
    EXPECT_GE(anim->GetAnimById(before)->startTime, 0.0f);
    EXPECT_EQ(anim->GetAnimById(after)->startTime, -1.0f) << "stepped after the routine";
    EXPECT_TRUE(IsRunning(next)) << "the finished animation's chain still starts";
    // Released but not yet stepped: the link joins the running set in this pass, and its clock
    // starts in the next one.
    EXPECT_EQ(anim->GetAnimById(next)->startTime, -1.0f);

    h.StepFrames(1);
    EXPECT_GE(anim->GetAnimById(after)->startTime, 0.0f);
    EXPECT_GE(anim->GetAnimById(next)->startTime, 0.0f);
    EXPECT_EQ(main->calls.size(), 1u);
}

TEST_F(MyAnimatorTest, CodeRunFromAPassMayDeleteAnimations) {
    // An end routine that empties the engine.
    const int clear = anim->AddAnim(nullptr, A::ANIM_DELAY, {}, 0.0f);
    // The routine clears the engine during the pass in which its own animation finishes. The link
    // waiting on that animation must not be started afterwards, and the unrelated one added last
    // must go too.
    anim->SetRoutineAfter(clear, "ClearAll", {});
    anim->AddWaitingAnim(box, A::ANIM_SCALE, {2, 2, 2}, 1.0f, clear);
    anim->AddAnim(box, A::ANIM_POSITION, {3, 0, 0}, 1.0f);
    h.StepFrames(1);
    EXPECT_TRUE(anim->AllAnims().empty());
    EXPECT_TRUE(anim->WaitingAnims().empty());

    // An activation hook that deletes the animations of an object later in the same pass.
    SceneObject* shown = CreateObject("Shown");
    // Hidden before the hook is attached, so that the show animation is what triggers OnActivate,
    // from inside a pass.
    shown->SetActive(false);
    auto* hook = shown->AddComponent<DeleteOnActivate>();
    hook->animator = anim;
    hook->victim = other;
    anim->AddAnim(shown, A::ANIM_ENABLE, {}, 0.0f);
    // Added after the show animation, so its turn comes later in the same pass. With zero seconds
    // one step would put the object on (4, 0, 0), so the check that it is still at the origin
    // proves the victim was not stepped.
    const int victim = anim->AddAnim(other, A::ANIM_POSITION, {4, 0, 0}, 0.0f);
    // This link belongs to the box, not to the object being cleared, and is removed because the
    // animation it waits for is deleted.
    const int victimNext = anim->AddWaitingAnim(box, A::ANIM_POSITION, {0, 4, 0}, 1.0f, victim);
    h.StepFrames(2);
    EXPECT_TRUE(shown->ActiveSelf());
    EXPECT_EQ(anim->GetAnimById(victim), nullptr);
    EXPECT_EQ(anim->GetAnimById(victimNext), nullptr);
    ExpectVecNear(other->GetTransform().Position(), {0, 0, 0}, 0.0f);
    EXPECT_TRUE(anim->AllAnims().empty());
}

TEST_F(MyAnimatorTest, StepWithOnlyWaitingAnimationsReturnsFalseAndEmptiesTheEngine) {
    main->stepping = false;
    // The record goes in through AddToMemory because AddWaitingAnim would start it at once, the id
    // 4242 not being there. This produces an animation that waits on something that can never
    // finish.
    auto stranded = std::make_shared<A::MyAnim>(box, A::ANIM_SCALE, Vec3(2.0f), 1.0f);
    anim->AddToMemory(stranded, false, 4242);
    EXPECT_TRUE(anim->HasAnimation(box));
    EXPECT_FALSE(anim->Step());
    EXPECT_TRUE(anim->AllAnims().empty());
    EXPECT_TRUE(anim->WaitingAnims().empty());
    EXPECT_FALSE(anim->HasAnimation(box));
    EXPECT_FALSE(anim->Step());
}

TEST_F(MyAnimatorTest, DeleteObjectAnimsTakesItsChainsAlong) {
    // The chain alternates between objects: box, other, box, other. Clearing the box therefore has
    // to remove links of the other object too, while keep, which is outside the chain, survives
    // and finishes.
    const int a = anim->AddAnim(box, A::ANIM_POSITION, {1, 0, 0}, 0.1f);
    const int onOther = anim->AddWaitingAnim(other, A::ANIM_POSITION, {0, 1, 0}, 0.1f, a);
    const int boxAgain = anim->AddWaitingAnim(box, A::ANIM_SCALE, {3, 3, 3}, 0.1f, onOther);
    const int otherMore = anim->AddWaitingAnim(other, A::ANIM_SCALE, {2, 2, 2}, 0.1f, boxAgain);
    const int keep = anim->AddAnim(other, A::ANIM_LOCAL_POSITION, {0, 0, 5}, 0.1f);

    // The box's waiting link leaves the chain; what waited on it can never start.
    anim->DeleteObjectAnims(box);
    EXPECT_FALSE(anim->HasAnimation(box));
    for (int gone : {a, onOther, boxAgain, otherMore}) EXPECT_EQ(anim->GetAnimById(gone), nullptr);
    EXPECT_EQ(anim->AnimsByObjectId().at(other->Id()), std::set<int>{keep});
    EXPECT_TRUE(anim->WaitingAnims().empty());
    EXPECT_GT(FramesUntilGone(keep), 0);
    ExpectVecNear(other->GetTransform().LocalScale(), {1, 1, 1}, 0.0f);
    ExpectVecNear(box->GetTransform().Position(), {0, 0, 0}, 0.0f);
}

TEST_F(MyAnimatorTest, RemoveAllAndDeleteAllLeaveNothingBehind) {
    // Both clearing methods run through the same checks. The second round reuses the same engine,
    // so it also shows that animations can be added again after the first clearing.
    for (auto clear : {&MyAnimator::RemoveAll, &MyAnimator::DeleteAll}) {
        const int a = anim->AddAnim(box, A::ANIM_POSITION, {1, 0, 0}, 1.0f);
        anim->AddWaitingAnim(other, A::ANIM_POSITION, {1, 0, 0}, 1.0f, a);
        // std::invoke, not (anim->*clear)(): g++ 12 with -fsanitize=address,undefined
        // miscompiles that call through a fixture member and jumps with a stale object pointer.
        std::invoke(clear, anim);
        EXPECT_TRUE(anim->AllAnims().empty());
        EXPECT_TRUE(anim->RunningAnims().empty());
        EXPECT_TRUE(anim->WaitingAnims().empty());
        EXPECT_FALSE(anim->HasAnimation(box));
        EXPECT_FALSE(anim->HasAnimation(other));
    }
}

TEST_F(MyAnimatorTest, IdsComeFromOneCounterForEveryEngine) {
    MyAnimator second(nullptr);
    // The three adds alternate between two engines with nothing else added in between, so a shared
    // counter gives consecutive ids. The lookup at the end shows that only the numbering is
    // shared, not the records.
    const int a = anim->AddAnim(nullptr, A::ANIM_DELAY, {}, 1.0f);
    const int b = second.AddAnim(nullptr, A::ANIM_DELAY, {}, 1.0f);
    const int c = anim->AddAnim(nullptr, A::ANIM_DELAY, {}, 1.0f);
    EXPECT_GT(a, 0);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, b + 1);
    EXPECT_EQ(second.GetAnimById(a), nullptr);
}

// ---- Objects destroyed behind the engine's back ----

TEST_F(MyAnimatorTest, AnimationOfADestroyedObjectIsDroppedAndLoggedOnce) {
    const int move = anim->AddAnim(box, A::ANIM_POSITION, {5, 0, 0}, 1.0f);
    anim->SetRoutineAfter(move, "Mark", {1});
    const int thenBox = anim->AddWaitingAnim(box, A::ANIM_SCALE, {2, 2, 2}, 1.0f, move);
    const int thenOther = anim->AddWaitingAnim(other, A::ANIM_POSITION, {0, 2, 0}, 0.2f, thenBox);
    // A delay that names the box as its object. It needs nothing from the box to run, so it has to
    // end by itself without adding a third dropped line.
    const int pause = anim->AddAnim(box, A::ANIM_DELAY, {}, 0.3f);
    h.StepFrames(3);
    Destroy(box);
    h.StepFrames(1);  // the box goes at the end of this frame
    ASSERT_FALSE(h.Find("Box"));

    // 60 frames are 1.2 s, enough for the delay and for the 0.2 s move at the end of the chain.
    // They would also expose a drop that was logged again on each frame.
    h.StepFrames(60);
    EXPECT_EQ(CountLogLines("animation " + std::to_string(move) + " "), 1);
    EXPECT_EQ(CountLogLines("animation " + std::to_string(thenBox) + " "), 1);
    EXPECT_EQ(CountLogLines("dropped"), 2);
    EXPECT_TRUE(main->calls.empty()) << "a dropped animation starts no end routine";
    // The rest of the chain goes on with its own object; a delay never needed the box.
    ExpectVecNear(other->GetTransform().Position(), {0, 2, 0}, 0.0f);
    for (int id : {move, thenBox, thenOther, pause}) EXPECT_EQ(anim->GetAnimById(id), nullptr);
    EXPECT_TRUE(anim->AnimsByObjectId().empty());
}

// ---- Shared sequences ----

TEST_F(MyAnimatorTest, PointsLabelFliesToTheCounterAndAddsItsPointsOnArrival) {
    struct Case {
        int points;
        float delayBefore;
        float scale;
    };
    const Vec3 counter = h.Find("Canvas/PointsText")->GetTransform().Position();
    // The cases cover a small score at normal size, a large one at double size, and a label that
    // waits for a delay. For the others, before is -1 and the chain starts at once.
    for (const Case c : {Case{100, 0.0f, 1.0f}, Case{1600, 0.0f, 2.0f}, Case{250, 0.5f, 1.0f}}) {
        main->calls.clear();
        const int before =
            c.delayBefore > 0.0f ? anim->AddAnim(nullptr, A::ANIM_DELAY, {}, c.delayBefore) : -1;
        const float started = Time::time;
        const int last = anim->AnimatePointsTextLabel({1, 1, 0}, c.points, before);

        Transform& folder = h.Find("Runtime/FlyingLabelAll")->GetTransform();
        // New labels are appended, so the last child is the one just created.
        SceneObject* label = &folder.GetChild(folder.ChildCount() - 1)->Object();
        ASSERT_NE(label, nullptr);
        const ObjectRef labelRef(label);
        EXPECT_EQ(label->GetComponent<TextView>()->text, std::to_string(c.points));
        ExpectVecNear(label->GetTransform().LocalScale(), Vec3(c.scale), 0.0f);
        ExpectVecNear(label->GetTransform().Position(), {1, 1, -2}, 0.0f);

        // Its three animations were numbered in a row: show, fly, destroy.
        EXPECT_GT(FramesUntilGone(last - 1, 200), 0);
        ExpectVecNear(label->GetTransform().Position(), {counter.x, counter.y, -2.0f}, 0.0f);
        EXPECT_TRUE(main->calls.empty()) << "points arrive with the label, not before";
        EXPECT_EQ(FramesUntilGone(last, 1), 1);
        ASSERT_EQ(main->calls.size(), 1u) << c.points;
        EXPECT_EQ(main->calls[0].name, "AddPoints");
        EXPECT_EQ(std::any_cast<int>(main->calls[0].args.at(0)), c.points);
        // Counted from before the chain was queued: about 1 s of flight plus any delay, so 1.5 s
        // for the third case. The tolerance absorbs the early eased finishes and the extra frame
        // at each handover.
        EXPECT_NEAR(main->calls[0].time - started, c.delayBefore + 1.0f, 0.1f);
        EXPECT_FALSE(labelRef) << "the label is destroyed on arrival";
    }
}

TEST_F(MyAnimatorTest, PointsLabelWhoseChainIsRemovedAddsNothing) {
    anim->AnimatePointsTextLabel({0, 0, 0}, 300, -1);
    h.StepFrames(10);
    anim->RemoveAll();
    // 80 frames are 1.6 s, longer than the roughly 1 s a label needs to arrive, so a surviving end
    // routine would have been recorded by now.
    h.StepFrames(80);
    EXPECT_TRUE(main->calls.empty());
}

TEST_F(MyAnimatorTest, FlyingStarGrowsTwelvefoldAndBackBeforeTheFilledStarShows) {
    SceneObject* fixedStar = h.Find("Canvas/Stars/Star1");
    anim->AnimateFlyingStar(1, fixedStar);
    SceneObject* star = &h.Find("Runtime/FlyingStarAll")->GetTransform().GetChild(0)->Object();
    const ObjectRef starRef(star);
    // Computed with the same conversion the owner offers to the engine, at z -1.5, so the star and
    // the sparks can be compared with one point.
    const Vec3 target = main->CanvasItemToWorldPosition(fixedStar, -1.5f);

    float largest = 0.0f;
    float largestAt = 0.0f;
    const float started = Time::time;
    float shownAt = -1.0f;
    for (int frame = 0; frame < 200 && shownAt < 0.0f; ++frame) {
        h.StepFrames(1);
        if (starRef) {
            const float s = starRef->GetTransform().LocalScale().x;
            // The strict comparison keeps the first frame at the peak. The size must reach 0.5 *
            // 12 = 6.0 at about 0.5 s and be back at 0.5 when the fixed star appears at about 1 s.
            if (s > largest) {
                largest = s;
                largestAt = Time::time - started;
            }
        }
        if (fixedStar->ActiveSelf()) {
            shownAt = Time::time - started;
            ASSERT_TRUE(starRef);
            EXPECT_NEAR(starRef->GetTransform().LocalScale().x, 0.5f, 1e-5f)
                << "shown only after the star has shrunk back";
            ExpectVecNear(starRef->GetTransform().Position(), target, 0.05f);
        }
    }
    EXPECT_NEAR(largest, 6.0f, 0.01f);
    EXPECT_NEAR(largestAt, 0.5f, 0.06f);
    EXPECT_NEAR(shownAt, 1.0f, 0.1f);

    // The flying star still exists in the frame that shows the fixed one; these frames let the
    // rest of its chain destroy it.
    h.StepFrames(3);
    EXPECT_FALSE(starRef);
    SceneObject* sparks = &h.Find("Runtime/SparksAll")->GetTransform().GetChild(0)->Object();
    const ObjectRef sparksRef(sparks);
    ExpectVecNear(sparks->GetTransform().Position(), target, 0.0f);
    EXPECT_TRUE(sparks->ActiveSelf());
    h.StepSeconds(1.2f);
    EXPECT_FALSE(sparksRef);
    EXPECT_TRUE(anim->AllAnims().empty());
}

TEST_F(MyAnimatorTest, SoundAnimationsPlayThroughTheOwnersSoundPlayer) {
    Transform& copies = h.Find("Runtime/AllSounds")->GetTransform();
    SceneObject* popping = h.Find("Sounds/Popping");
    const int pause = anim->AddAnim(nullptr, A::ANIM_DELAY, {}, 0.2f);
    const int pop = anim->AddWaitingAnim(nullptr, A::ANIM_SOUND, {}, 0.0f, pause);
    anim->SetSound(pop, "Popping", 0.0f);
    const int star = anim->AddWaitingAnim(nullptr, A::ANIM_SOUND_AS_NEW, {}, 0.0f, pop);
    anim->SetSound(star, "WinningStar", 0.3f);
    EXPECT_TRUE(anim->AnimsByObjectId().empty());

    // Stops in the frame that ends the pause. The first sound has been released but not stepped,
    // so nothing is audible yet; each of the next two frames then plays one sound.
    FramesUntilGone(pause);
    EXPECT_FALSE(popping->ActiveSelf());
    h.StepFrames(1);
    EXPECT_TRUE(popping->ActiveSelf()) << "played in place";
    EXPECT_EQ(copies.ChildCount(), 0);
    h.StepFrames(1);
    ASSERT_EQ(copies.ChildCount(), 1) << "played as a copy";
    // 0.4 s outlasts the 0.3 s set for the copy, so it must have removed itself.
    h.StepSeconds(0.4f);
    EXPECT_EQ(copies.ChildCount(), 0) << "the copy lives for its duration";

    // The flying star announces itself with a copy of "WinningStar".
    anim->AnimateFlyingStar(2, h.Find("Canvas/Stars/Star1"));
    // No frame is stepped in between, so the copy is made by the call itself and not by an
    // animation in a later pass.
    ASSERT_EQ(copies.ChildCount(), 1);
    // rfind with position 0 tests for a prefix, which leaves room for a suffix in the name of the
    // copy.
    EXPECT_EQ(copies.GetChild(0)->Object().Name().rfind("WinningStar", 0), 0u);

    // An engine without an owner has no sound player: the sound is skipped and logged.
    MyAnimator ownerless(nullptr);
    const int lost = ownerless.AddAnim(nullptr, A::ANIM_SOUND_AS_NEW, {}, 0.0f);
    ownerless.SetSound(lost, "Popping", 1.0f);
    EXPECT_TRUE(ownerless.Step());
    EXPECT_TRUE(h.LogContains("sound \"Popping\" skipped"));
    // The one copy is still the flying star's; the engine without an owner added none, although
    // its Step returned true.
    EXPECT_EQ(copies.ChildCount(), 1);
}

// ---- ObjectAnimator ----

TEST_F(MyAnimatorTest, ObjectAnimatorDurationIsDistanceOverSpeed) {
    struct Case {
        int type;
        Vec3 target;
        float speed;
        float seconds;
    };
    // Seconds are distance over speed: 10 / 5 = 2 for the move, 90 / 45 = 2 for the turn, and 3 /
    // 6 = 0.5 for the scale, where z alone grows from 1 to 4.
    const Case cases[] = {
        {A::ANIM_POSITION, {10, 0, 0}, 5.0f, 2.0f},
        {A::ANIM_ROTATION, {0, 0, 90}, 45.0f, 2.0f},
        {A::ANIM_SCALE, {1, 1, 4}, 6.0f, 0.5f},
    };
    main->stepping = false;
    for (const Case& c : cases) {
        // The box is reset before the ObjectAnimator is built, because the distance, and with it
        // the duration, is fixed at construction.
        box->GetTransform().SetPosition({0, 0, 0});
        box->GetTransform().SetRotation(IDENTITY_ROTATION);
        box->GetTransform().SetLocalScale({1, 1, 1});
        ObjectAnimator mover(box, c.type, c.target, c.speed);
        // The record belongs to the mover's own engine and is read before any step, while it is
        // the one entry there. The reference must not be used once the animation has finished.
        const A::MyAnim& record = *mover.GetAnimator().AllAnims().begin()->second;
        EXPECT_NEAR(record.seconds, c.seconds, 1e-5f);
        h.StepFrames(1);
        ASSERT_TRUE(mover.Step());
        const float started = Time::time;
        float lastTrue = started;
        for (int frame = 0; frame < 500; ++frame) {
            h.StepFrames(1);
            // The Step that finishes the animation still returns true and the following one
            // returns false, so lastTrue holds the time of the finishing step.
            if (!mover.Step()) break;
            lastTrue = Time::time;
        }
        // Eased by default: within 0.02 of the target a little before its time is up.
        EXPECT_LE(lastTrue - started, c.seconds + 0.021f);
        EXPECT_GE(lastTrue - started, c.seconds * 0.9f);
        EXPECT_TRUE(mover.GetAnimator().AllAnims().empty());
    }
    ExpectVecNear(box->GetTransform().LocalScale(), {1, 1, 4}, 0.0f);

    box->GetTransform().SetPosition({0, 0, 0});
    // Speed 0 gives no usable duration from distance over speed. The animator logs this, keeps
    // returning true from Step and leaves the box in place, so a caller waiting for false would
    // wait on.
    ObjectAnimator stuck(box, A::ANIM_POSITION, {3, 0, 0}, 0.0f);
    EXPECT_TRUE(h.LogContains("stays where it is"));
    for (int i = 0; i < 10; ++i) {
        h.StepFrames(1);
        EXPECT_TRUE(stuck.Step());
    }
    ExpectVecNear(box->GetTransform().Position(), {0, 0, 0}, 0.0f);
}

}  // namespace
