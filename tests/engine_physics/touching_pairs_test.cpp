// The table behind "begins only once": a pair that keeps touching must read as touching at
// the step before, however many other pairs come and go and force the table to regrow.
#include "engine/physics/touching_pairs.h"

#include <gtest/gtest.h>

#include <cstdint>

using engine::TouchingPairs;

namespace {

// Marks `key` at the current step; returns whether it touched at the step before.
bool Touch(TouchingPairs& pairs, std::uint64_t key) {
    TouchingPairs::Slot& slot = pairs.Probe(key);
    const bool before = pairs.TouchedLastStep(slot);
    pairs.Mark(slot, key);
    return before;
}

TEST(TouchingPairs, KeepsSteadyPairsThroughChurnAndForgetsPairsThatParted) {
    TouchingPairs pairs;
    constexpr std::uint64_t STEADY = 7;
    constexpr std::uint64_t PARTED = 9;
    std::uint64_t next = 1000;
    for (int step = 0; step < 500; ++step) {
        const int churn = 1 + step % 50;  // new pairs each step, never seen again
        pairs.BeginStep(static_cast<std::size_t>(churn) + 2);
        EXPECT_EQ(Touch(pairs, STEADY), step > 0) << "step " << step;
        // Touches every third step: never at the step before.
        if (step % 3 == 0) {
            EXPECT_FALSE(Touch(pairs, PARTED)) << "step " << step;
        }
        for (int i = 0; i < churn; ++i) EXPECT_FALSE(Touch(pairs, next++));
    }
}

TEST(TouchingPairs, ASecondManifoldOfAPairSeesItMarkedThisStep) {
    TouchingPairs pairs;
    pairs.BeginStep(2);
    TouchingPairs::Slot& first = pairs.Probe(42);
    EXPECT_FALSE(pairs.MarkedThisStep(first));
    pairs.Mark(first, 42);
    EXPECT_TRUE(pairs.MarkedThisStep(pairs.Probe(42)));
    pairs.BeginStep(2);
    EXPECT_FALSE(pairs.MarkedThisStep(pairs.Probe(42)));
    EXPECT_TRUE(pairs.TouchedLastStep(pairs.Probe(42)));
}

}  // namespace
