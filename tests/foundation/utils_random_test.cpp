// Random operations: ranges, percent draws and their mapping, picks from lists. All draws
// come from engine::Random, so a seed replays them exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "foundation/utils.h"

namespace {

// Checks the random helpers of Utils with the generator seeded afresh before each test, so even
// the statistical checks give the same result on every run. Most tests draw thousands of values
// and compare bounds or counts with a tolerance. The others seed again themselves, to replay one
// draw or a whole sequence. All helpers share the one engine generator, so adding or reordering
// calls in a loop changes the values that follow.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Random::Seed(2024); }
};

TEST_F(RandomTest, IntRangeIncludesBothEnds) {
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        const int v = Utils::rand(0, 25);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 25);
        seen.insert(v);
        // A range whose ends are equal must return that value.
        EXPECT_EQ(Utils::rand(1, 1), 1);
        const int negative = Utils::rand(-3, -1);
        ASSERT_GE(negative, -3);
        ASSERT_LE(negative, -1);
    }
    // 0 to 25 holds 26 values, so each one, both ends included, must have come up.
    EXPECT_EQ(seen.size(), 26u);
}

TEST_F(RandomTest, FloatRangeStaysWithinBounds) {
    // Both start at the opposite bound, so the draws must pull them apart.
    float lowest = 3.0f;
    float highest = 2.0f;
    for (int i = 0; i < 10000; ++i) {
        const float v = Utils::rand(2.0f, 3.0f);
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 3.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_LT(lowest, 2.01f);
    EXPECT_GT(highest, 2.99f);
}

TEST_F(RandomTest, PercentDrawsAtTheEdgesAndOnAverage) {
    int hits = 0;
    for (int i = 0; i < 10000; ++i) {
        EXPECT_FALSE(Utils::randPercent(0));
        EXPECT_TRUE(Utils::randPercent(100));
        if (Utils::randPercent(30)) ++hits;
    }
    // 30 percent of 10000 draws is 3000; the margin of 300 is over six standard deviations.
    EXPECT_NEAR(hits, 3000, 300);
    int trues = 0;
    int plus = 0;
    for (int i = 0; i < 10000; ++i) {
        trues += Utils::randBool() ? 1 : 0;
        const int sign = Utils::randSign();
        ASSERT_TRUE(sign == 1 || sign == -1);
        plus += sign == 1 ? 1 : 0;
    }
    EXPECT_NEAR(trues, 5000, 300);
    EXPECT_NEAR(plus, 5000, 300);
}

// Replays the draw that randPercentages makes from the same seed, so the name it returns can
// be checked against the draw itself.
TEST_F(RandomTest, RandPercentagesMapsEachDrawToTheFirstNameReachingIt) {
    const std::vector<std::string> full = {"a", "30", "b", "70"};
    const std::vector<std::string> short_ = {"a", "10", "b", "20"};
    std::set<std::string> seenShort;
    for (std::uint32_t seed = 1; seed <= 2000; ++seed) {
        engine::Random::Seed(seed);
        // Drawn from the same seed that is set again before each pick, so this is the very number
        // that randPercentages will use.
        const int draw = engine::Random::Range(1, 100);
        engine::Random::Seed(seed);
        EXPECT_EQ(Utils::randPercentages(full), draw <= 30 ? "a" : "b") << "draw " << draw;
        engine::Random::Seed(seed);
        const std::string pick = Utils::randPercentages(short_);
        // The percentages add up from left to right: "a" reaches 10 and "b" reaches 10 + 20 = 30.
        // A draw of 25 passes "a" and gives "b", while 31 to 100 reach no name and give an empty
        // string.
        EXPECT_EQ(pick, draw <= 10 ? "a" : draw <= 30 ? "b" : "") << "draw " << draw;
        seenShort.insert(pick);
    }
    EXPECT_EQ(seenShort, (std::set<std::string>{"a", "b", ""}));
    EXPECT_EQ(Utils::randPercentages({}), "");
    EXPECT_THROW(Utils::randPercentages({"a", "lots"}), Utils::FormatError);
}

TEST_F(RandomTest, PicksFromListsEvenlyAndRespectExclusions) {
    std::map<std::string, int> counts;
    for (int i = 0; i < 9000; ++i) {
        ++counts[Utils::rand(std::vector<std::string>{"x", "y", "z"})];
        // The prefixes keep the counts of the three kinds of pick apart in one map.
        ++counts["pair:" + Utils::rand("p", "q")];
        ++counts["three:" + Utils::rand("u", "v", "w")];
        // "b" is listed twice, so excluding it must remove every occurrence, not just the first.
        const std::string left = Utils::rand(std::vector<std::string>{"a", "b", "c", "b"},
                                             std::vector<std::string>{"b"});
        ASSERT_TRUE(left == "a" || left == "c") << left;
    }
    for (const std::string key : {"x", "y", "z", "three:u", "three:v", "three:w"}) {
        // Three equal choices over 9000 rounds make 3000 each; the pair below makes 4500.
        EXPECT_NEAR(counts[key], 3000, 250) << key;
    }
    EXPECT_NEAR(counts["pair:p"], 4500, 300);
    const std::vector<std::string> ab = {"a", "b"};
    // With every entry excluded nothing is left to pick, which gives the same empty result as an
    // empty list.
    EXPECT_EQ(Utils::rand(ab, ab), "");
    EXPECT_EQ(Utils::rand(std::vector<std::string>{}), "");
}

TEST_F(RandomTest, GenRandomStringIsCapitals) {
    const std::string s = Utils::GenRandomString(500);
    ASSERT_EQ(s.size(), 500u);
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
    // Finding both end letters shows that neither is left out of the range.
    EXPECT_NE(s.find('A'), std::string::npos);
    EXPECT_NE(s.find('Z'), std::string::npos);
    EXPECT_EQ(Utils::GenRandomString(0), "");
}

TEST_F(RandomTest, SameSeedSameSequence) {
    auto run = [] {
        std::vector<float> values;
        for (int i = 0; i < 50; ++i) {
            // Whole and fractional draws alternate, so the replay also covers switching between
            // the two kinds.
            values.push_back(static_cast<float>(Utils::rand(0, 1000)));
            values.push_back(Utils::rand(0.0f, 1.0f));
        }
        return values;
    };
    engine::Random::Seed(77);
    const auto first = run();
    engine::Random::Seed(77);
    EXPECT_EQ(run(), first);
}

}  // namespace
