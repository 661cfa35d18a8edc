// The next ball: a colour still on the board, one not already waiting when there is one, and
// clearers from level 8 on.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "bubbles/shot_colors.h"

namespace {

// The shared pointer lets copies of the returned function advance one generator. Both bounds are
// included, and std::max covers a high below low, which the distribution does not allow.
ShotColors::RandInt Seeded(std::uint32_t seed) {
    auto random = std::make_shared<std::mt19937>(seed);
    return [random](int low, int high) {
        return std::uniform_int_distribution<int>(low, std::max(low, high))(*random);
    };
}

}  // namespace

TEST(ShotColorsTest, DrawsFromTheColoursLeftAndSpecialsFromLevelEight) {
    const auto rand = Seeded(11);
    std::set<std::string> seen;
    // Red and blue are both waiting and are the only colours left, so repeats are allowed and both
    // must turn up in 300 draws.
    for (int i = 0; i < 300; ++i)
        seen.insert(ShotColors::NextLeftBall({"b", "r"}, "r", "b", 7, rand));
    EXPECT_EQ(seen, (std::set<std::string>{"b", "r"}));
    seen.clear();
    for (int i = 0; i < 300; ++i) {
        seen.insert(ShotColors::NextLeftBall({"b", "g", "r"}, "r", "b", 5, rand));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"g"})) << "a colour not already waiting";
    EXPECT_EQ(ShotColors::NextLeftBall({}, "o", "o", 3, rand), "o");

    const std::set<std::string> specials{"dl", "dr", "bomb"};
    // Each row gives a level and the accepted number of specials in 1000 draws: none at level 7,
    // around 800 at level 8, around 300 at levels 9 and 40. The ranges leave room for chance.
    for (const auto& [level, low, high] :
         {std::tuple{7, 0, 0}, {8, 740, 860}, {9, 250, 350}, {40, 250, 350}}) {
        int count = 0;
        for (int i = 0; i < 1000; ++i) {
            if (specials.contains(
                    ShotColors::NextLeftBall({"b", "g", "r"}, "r", "b", level, rand))) {
                ++count;
            }
        }
        EXPECT_GE(count, low) << level;
        EXPECT_LE(count, high) << level;
    }
}

TEST(ShotColorsTest, FirstBallsOnlyInColoursOfTheBoard) {
    const auto rand = Seeded(3);
    for (int i = 0; i < 50; ++i) {
        // FirstBalls changes the three in place, so each round starts from the same balls: red and
        // blue are not on the board and get replaced.
        std::string centre = "r", right = "b", left = "o";
        ShotColors::FirstBalls({"g", "o"}, centre, right, left, rand);
        for (const std::string& ball : {centre, right, left}) {
            EXPECT_TRUE(ball == "g" || ball == "o") << ball;
        }
        EXPECT_EQ(left, "o") << "a ball of a colour on the board stays";
    }
    std::string centre = "r", right = "b", left = "o";
    ShotColors::FirstBalls({}, centre, right, left, rand);
    EXPECT_EQ(centre + right + left, "rbo") << "nothing to draw from";
}
