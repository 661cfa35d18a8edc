// Timed sequences: waits on the game clock, nesting, stopping, routines by name.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/testing/harness.h"

using namespace engine;

namespace {

// Runs coroutines on a component and checks when they resume and what ends them. StartSequence
// runs the body at once up to its first wait; after that the engine resumes it as frames are
// stepped, with Wait measured in game time and NextFrame in frames. The Runner's sequences leave
// their traces in marks, steps and ticks, which the tests read between steps, while the engine's
// sequence count shows whether finished or stopped ones were let go.
class Runner : public ComponentOf<Runner> {
public:
    Sequence WaitThenMark(float seconds) {
        co_await Wait{seconds};
        marks.push_back(Time::time);
    }
    Sequence Inner() {
        steps.push_back("inner-begin");
        co_await Wait{0.1f};
        steps.push_back("inner-end");
    }
    Sequence Outer() {
        steps.push_back("outer-begin");
        co_await Inner();
        steps.push_back("outer-end");
    }
    Sequence Forever() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    Sequence DeactivateSelf() {
        steps.push_back("before");
        Object().SetActive(false);
        steps.push_back("after");
        co_await NextFrame();
        steps.push_back("never");
    }
    Sequence Throws() {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
    std::vector<float> marks;
    std::vector<std::string> steps;
    int ticks = 0;
};

TEST(Sequences, WaitResumesOnTheFirstFrameAtOrAfterItsTime) {
    Harness h;
    auto* r = CreateObject("R")->AddComponent<Runner>();
    r->StartSequence(r->WaitThenMark(0.1f));
    // Frames are 0.02 s long, so four reach 0.08 s and the fifth reaches the 0.1 s wait.
    h.StepFrames(4);
    EXPECT_TRUE(r->marks.empty());
    h.StepFrames(1);
    ASSERT_EQ(r->marks.size(), 1u);
    EXPECT_NEAR(r->marks[0], 0.1f, 1e-4f);
}

TEST(Sequences, TimeScaleZeroHoldsWaitsButNotFrames) {
    Harness h;
    auto* r = CreateObject("R")->AddComponent<Runner>();
    r->StartSequence(r->WaitThenMark(0.05f));
    r->StartSequence(r->Forever());
    Time::timeScale = 0.0f;
    h.StepFrames(50);
    EXPECT_TRUE(r->marks.empty());
    // One tick comes from the start itself and 50 from the frames.
    EXPECT_EQ(r->ticks, 51);
    Time::timeScale = 1.0f;
    // Three frames give 0.06 s, the first frame time past 0.05.
    h.StepFrames(3);
    EXPECT_EQ(r->marks.size(), 1u);
}

TEST(Sequences, NestedSequenceRunsToItsEndBeforeTheOuterGoesOn) {
    Harness h;
    auto* r = CreateObject("R")->AddComponent<Runner>();
    r->StartSequence(r->Outer());
    // No frame has been stepped: starting the outer sequence runs straight into the inner one
    // until its wait.
    EXPECT_EQ(r->steps, (std::vector<std::string>{"outer-begin", "inner-begin"}));
    h.StepSeconds(0.2f);
    EXPECT_EQ(r->steps,
              (std::vector<std::string>{"outer-begin", "inner-begin", "inner-end", "outer-end"}));
    EXPECT_EQ(h.GetEngine().Sequences().Count(), 0u);
}

TEST(Sequences, StopWhenTheObjectIsDeactivatedOrDestroyedAndStayStopped) {
    Harness h;
    SceneObject* o = CreateObject("R");
    auto* r = o->AddComponent<Runner>();
    r->StartSequence(r->Forever());
    h.StepFrames(3);
    const int before = r->ticks;
    o->SetActive(false);
    // Reactivation does not revive a stopped sequence, so the tick count must stay where it was.
    o->SetActive(true);
    h.StepFrames(3);
    EXPECT_EQ(r->ticks, before);

    // A started sequence returns a nonzero id; zero means it was refused, as on an inactive
    // object.
    EXPECT_NE(r->StartSequence(r->Forever()), 0);
    EXPECT_NE(r->StartSequence(r->Forever()), 0);
    EXPECT_EQ(h.GetEngine().Sequences().Count(), 2u);
    Destroy(o);
    h.StepFrames(2);
    EXPECT_EQ(h.GetEngine().Sequences().Count(), 0u);
}

TEST(Sequences, DeactivatingItsOwnObjectEndsTheSequenceAtItsNextWait) {
    Harness h;
    auto* r = CreateObject("R")->AddComponent<Runner>();
    r->StartSequence(r->DeactivateSelf());
    h.StepFrames(3);
    // Stopping does not cut off code that is already running: "after" is still written, and the
    // sequence ends at the wait that follows.
    EXPECT_EQ(r->steps, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(h.GetEngine().Sequences().Count(), 0u);
}

TEST(Sequences, CannotStartOnAnInactiveObjectAndAnErrorEndsOnlyThatSequence) {
    Harness h;
    SceneObject* o = CreateObject("R");
    auto* r = o->AddComponent<Runner>();
    r->StartSequence(r->Throws());
    r->StartSequence(r->Forever());
    // The first resume throws; the message is logged and the other sequence stays counted.
    h.StepFrames(3);
    EXPECT_TRUE(h.LogContains("boom"));
    EXPECT_EQ(h.GetEngine().Sequences().Count(), 1u);
    o->SetActive(false);
    EXPECT_EQ(r->StartSequence(r->Forever()), 0);
}

TEST(Routines, StartByNameWithTheirArgument) {
    Harness h;
    auto* r = CreateObject("R")->AddComponent<Runner>();
    int received = 0;
    r->RegisterRoutine("AddPoints", [&received](const RoutineArgs& args) -> Sequence {
        // The cast needs exactly the stored type, so the caller must pass an int; another type
        // would throw.
        received = std::any_cast<int>(args.at(0));
        // Makes the lambda a coroutine although it never waits, so it finishes inside StartRoutine
        // and received can be checked without a frame.
        co_return;
    });
    EXPECT_TRUE(r->StartRoutine("AddPoints", {150}));
    EXPECT_EQ(received, 150);
    EXPECT_FALSE(r->StartRoutine("Missing", {}));
    EXPECT_TRUE(h.LogContains("Missing"));
}

}  // namespace
