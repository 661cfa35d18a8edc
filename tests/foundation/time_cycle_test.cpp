// TimeCycle on the game clock: the first end at once or after the initial delay, later ends
// a full cycle after the moment the previous one was reported.
#include "foundation/time_cycle.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/testing/harness.h"

namespace {

// Steps frames until the game clock reaches `seconds` (0.02 s frames).
void StepTo(engine::Harness& h, float seconds) {
    while (engine::Time::time < seconds - 1e-4f) h.StepFrames(1);
}

TEST(TimeCycle, FirstEndAtOnceThenEveryCycle) {
    engine::Harness h;
    TimeCycle cycle(2.0f);
    EXPECT_TRUE(cycle.DidCycleEnd());
    EXPECT_FALSE(cycle.DidCycleEnd());
    StepTo(h, 1.9f);
    EXPECT_FALSE(cycle.DidCycleEnd());
    StepTo(h, 2.05f);
    EXPECT_TRUE(cycle.DidCycleEnd());
    EXPECT_FALSE(cycle.DidCycleEnd());
}

TEST(TimeCycle, InitialDelayThenCyclesCountFromTheReport) {
    engine::Harness h;
    StepTo(h, 1.0f);  // built at a non-zero time
    TimeCycle cycle(2.0f, 5.0f);
    StepTo(h, 5.9f);
    EXPECT_FALSE(cycle.DidCycleEnd());
    StepTo(h, 6.05f);
    EXPECT_TRUE(cycle.DidCycleEnd());

    // Polled late: the next cycle counts from the late report, not from the ideal time.
    StepTo(h, 9.5f);
    EXPECT_TRUE(cycle.DidCycleEnd());
    StepTo(h, 11.3f);
    EXPECT_FALSE(cycle.DidCycleEnd());
    StepTo(h, 11.55f);
    EXPECT_TRUE(cycle.DidCycleEnd());
}

TEST(TimeCycle, StopsWhileTheGameIsPaused) {
    engine::Harness h;
    TimeCycle cycle(1.0f, 1.0f);
    engine::Time::timeScale = 0.0f;
    h.StepFrames(200);
    EXPECT_FALSE(cycle.DidCycleEnd());
    engine::Time::timeScale = 1.0f;
    h.StepSeconds(1.05f);
    EXPECT_TRUE(cycle.DidCycleEnd());
}

}  // namespace

namespace {

// A new timer ends its first cycle at once for every period and clock reading, also where
// float rounding of now - (now - period) would fall a hair short of the period.
TEST(TimeCycle, FirstEndIsImmediateWhateverTheClockReads) {
    engine::Harness h;
    for (float start : {0.0f, 0.3f, 7.77f, 123.456f, 1000.1f}) {
        for (float period : {0.1f, 0.16f, 0.33f, 1.7f}) {
            engine::Time::time = start;
            TimeCycle cycle(period);
            EXPECT_TRUE(cycle.DidCycleEnd()) << "start " << start << " period " << period;
            EXPECT_FALSE(cycle.DidCycleEnd());
        }
    }
}

}  // namespace
