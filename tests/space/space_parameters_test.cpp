// Level parameters from the level number: the level kinds, the table at chosen levels, the
// levels where the formation grows, and the points for a full bar.
#include <algorithm>  // for std::min
#include <cmath>

#include "tests/space/space_test_support.h"

namespace {

// One expected row for a started level. Counts, lives and points are compared exactly, while speed
// and shootingCycle get a 1e-3 tolerance because the table holds them to four decimals.
struct ParameterRow {
    int level;
    bool mega;
    bool asteroids;
    int rows;
    int cols;
    // Filled in for every level kind, not just asteroid levels: at level 5 the line gives 30 + 30
    // * 4 / 99 = 31.2, cut to 31.
    int asteroidsCount;
    float speed;
    float flyerLife;
    // Whole numbers cut from the line, so they can be compared exactly: level 50 gives 200 + 200 *
    // 49 / 99 = 298.99, held as 298.
    float megaLife;
    float shootingCycle;
    // 120 points times what the level kind counts: 5 * 8 flyers give 4800 at level 1, 30 asteroids
    // give 3600 at level 2, and a boss life of 208 gives 24960 at level 5.
    int pointsMax;
};

// Expected values worked out by hand from the line between level 1 and level 100.
const ParameterRow TABLE[] = {
    {1, false, false, 5, 8, 30, 5.0f, 5.0f, 200.0f, 10.0f, 4800},
    {2, false, true, 5, 8, 30, 5.0202f, 5.0f, 202.0f, 9.9697f, 3600},
    {4, false, true, 5, 8, 30, 5.0606f, 5.0f, 206.0f, 9.9091f, 3600},
    {5, true, false, 5, 8, 31, 5.0808f, 5.0f, 208.0f, 9.8788f, 24960},
    {7, false, false, 5, 8, 31, 5.1212f, 5.0f, 212.0f, 9.8182f, 4800},
    // Every fifth level is a boss level, level 50 too: its bar counts hits on the boss.
    {50, true, false, 7, 10, 44, 5.9899f, 7.0f, 298.0f, 8.5152f, 298 * 120},
    {51, false, false, 7, 12, 45, 6.0101f, 7.0f, 301.0f, 8.4848f, 7 * 12 * 120},
    {100, true, false, 10, 16, 60, 7.0f, 10.0f, 400.0f, 7.0f, 48000},
    {150, true, false, 10, 16, 60, 7.0f, 10.0f, 400.0f, 7.0f, 48000},
    {101, false, false, 10, 16, 60, 7.0f, 10.0f, 400.0f, 7.0f, 19200},
    {149, false, true, 10, 16, 60, 7.0f, 10.0f, 400.0f, 7.0f, 7200},
};

class SpaceParametersTest : public SpaceTest {};

TEST_F(SpaceParametersTest, TableAtChosenLevels) {
    for (const ParameterRow& row : TABLE) {
        SCOPED_TRACE("level " + std::to_string(row.level));
        SpaceShooterMain& main = Start(row.level);
        EXPECT_EQ(main.isMegaLevel, row.mega);
        EXPECT_EQ(main.isAsteroidsLevel, row.asteroids);
        EXPECT_EQ(main.levelRows, row.rows);
        EXPECT_EQ(main.levelCols, row.cols);
        EXPECT_EQ(main.numOfAsteroids, row.asteroidsCount);
        EXPECT_NEAR(main.flyerMovingSpeed, row.speed, 1e-3f);
        EXPECT_EQ(main.flyerLife, row.flyerLife);
        EXPECT_EQ(main.megaFlyerLife, row.megaLife);
        EXPECT_NEAR(main.megaFlyerShootingCycle, row.shootingCycle, 1e-3f);
        EXPECT_EQ(main.pointsMax, row.pointsMax);
        // The streamed message is evaluated only when the check fails, so index 0 is never read
        // from an empty list.
        EXPECT_TRUE(GuardErrors().empty()) << GuardErrors()[0];
    }
}

// At the ends the fraction along the line is exactly 0 or 1, so these checks need no tolerance.
TEST_F(SpaceParametersTest, LevelOneAndLevelHundredAreTheTableEndsExactly) {
    SpaceShooterMain& one = Start(1);
    EXPECT_EQ(one.flyerMovingSpeed, 5.0f);
    EXPECT_EQ(one.boosterMovingSpeed, 2.0f);
    EXPECT_EQ(one.bombMovingSpeed, 1.0f);
    EXPECT_EQ(one.bombMovingSpeedForMega, 3.0f);
    EXPECT_EQ(one.megaFlyerShootingCycle, 10.0f);
    // Player parameters start the same at every level.
    EXPECT_EQ(one.playerShootingRate, 0.16f);
    EXPECT_EQ(one.playerBulletMoveSpeed, 10.0f);
    EXPECT_EQ(one.playerParallelGuns, 2);
    EXPECT_EQ(one.playerBulletType, "BulletSingle");
    EXPECT_EQ(one.playerOffsetTopFactor, 1.0f);
    EXPECT_EQ(one.pointsCurrent, 0);
    EXPECT_EQ(one.pointsRuntime, 0);

    // Levels past 100 keep the level 100 values, even at level 10000.
    for (int level : {100, 150, 10000}) {
        SCOPED_TRACE(level);
        SpaceShooterMain& top = Start(level);
        EXPECT_EQ(top.flyerMovingSpeed, 7.0f);
        EXPECT_EQ(top.boosterMovingSpeed, 3.0f);
        EXPECT_EQ(top.bombMovingSpeed, 2.0f);
        EXPECT_EQ(top.bombMovingSpeedForMega, 5.0f);
        EXPECT_EQ(top.megaFlyerShootingCycle, 7.0f);
        EXPECT_EQ(top.levelRows, 10);
        EXPECT_EQ(top.levelCols, 16);
    }
}

// Each pair of levels straddles a step. Rows at level 20 are 5 + 5 * 19 / 99 = 5.96, cut to 5, and
// at level 21 they are 6.01, cut to 6. Columns also drop to an even number, so 9.94 at level 25
// gives 8 and 10.02 at level 26 gives 10.
TEST_F(SpaceParametersTest, FormationGrowsAtTheChangePoints) {
    // First level of each new row count and column count, with the level before it.
    const struct {
        int level;
        int rows;
        int cols;
    } changes[] = {{20, 5, 8},  {21, 6, 8},  {25, 6, 8},  {26, 6, 10},  {40, 6, 10}, {41, 7, 10},
                   {50, 7, 10}, {51, 7, 12}, {60, 7, 12}, {61, 8, 12},  {75, 8, 12}, {76, 8, 14},
                   {80, 8, 14}, {81, 9, 14}, {99, 9, 14}, {100, 10, 16}};
    for (const auto& change : changes) {
        SCOPED_TRACE("level " + std::to_string(change.level));
        // The level must be set first, because SetDynamicParameters works from the current level
        // at the time of the call.
        Utils::SetCurrentLevel(change.level);
        SpaceShooterMain main;
        main.SetDynamicParameters();
        EXPECT_EQ(main.levelRows, change.rows);
        EXPECT_EQ(main.levelCols, change.cols);
        EXPECT_EQ(main.levelCols % 2, 0);
    }
}

// Levels 34 and 67 lie exactly one and two thirds along the line, fractions that binary floats
// can't hold. A product a hair under 40 or 50 would be cut to 39 or 49.
TEST_F(SpaceParametersTest, ExactPointsOfTheLineLoseNothingToRounding) {
    Utils::SetCurrentLevel(34);
    SpaceShooterMain main;
    main.SetDynamicParameters();
    EXPECT_EQ(main.numOfAsteroids, 40);
    Utils::SetCurrentLevel(67);
    main.SetDynamicParameters();
    EXPECT_EQ(main.numOfAsteroids, 50);
}

// One object goes through all 150 levels, so each call also has to replace what the level before
// left behind.
TEST_F(SpaceParametersTest, EveryLevelFollowsTheLineAndKindsNeverOverlap) {
    SpaceShooterMain main;
    for (int level = 1; level <= 150; ++level) {
        SCOPED_TRACE(level);
        Utils::SetCurrentLevel(level);
        main.SetLevelKind();
        main.SetDynamicParameters();
        EXPECT_FALSE(main.isMegaLevel && main.isAsteroidsLevel);
        EXPECT_EQ(main.isMegaLevel, level % 5 == 0);
        // Level 2 is an extra asteroid level outside the pattern of 4, 9, 14 and so on.
        EXPECT_EQ(main.isAsteroidsLevel, level % 5 == 4 || level == 2);
        const double t = (std::min(level, 100) - 1) / 99.0;
        EXPECT_NEAR(main.flyerMovingSpeed, 5.0 + 2.0 * t, 1e-4);
        EXPECT_NEAR(main.megaFlyerShootingCycle, 10.0 - 3.0 * t, 1e-4);
        // Integers are the truncated line, wherever the line is not within rounding of a
        // whole number.
        const double rows = 5.0 + 5.0 * t;
        // Skips only level 1 and levels from 100 up, where the line is a whole number; elsewhere
        // it is at least 1/99 away from one.
        if (std::fabs(rows - std::round(rows)) > 1e-4) {
            EXPECT_EQ(main.levelRows, static_cast<int>(rows));
        }
        const double cols = 8.0 + 8.0 * t;
        if (std::fabs(cols - std::round(cols)) > 1e-4) {
            // Integer division rounds down to an even count: level 45 gives 11.56, then 11, then
            // 10.
            EXPECT_EQ(main.levelCols, static_cast<int>(cols) / 2 * 2);
        }
        main.SetPointsMax();
        // The boss life is cut to an integer before multiplying, so its fraction could never add
        // points.
        const int expectedPoints = main.isMegaLevel ? static_cast<int>(main.megaFlyerLife) * 120
                                   : main.isAsteroidsLevel ? main.numOfAsteroids * 120
                                                           : main.levelRows * main.levelCols * 120;
        EXPECT_EQ(main.pointsMax, expectedPoints);
    }
}

// The item name makes no difference, not even an unknown one.
TEST_F(SpaceParametersTest, EveryItemIsWorthTheSamePoints) {
    SpaceShooterMain main;
    for (const char* item : {"Flyer", "Asteroid", "MegaFlyerLife", "anything"}) {
        EXPECT_EQ(main.GetPointsPerItem(item), 120);
    }
    EXPECT_EQ(SpaceShooterMain::star1bar, 0.5f);
    EXPECT_EQ(SpaceShooterMain::star2bar, 0.75f);
    // The f suffix matters: 0.9 as a double is not equal to the nearest float.
    EXPECT_EQ(SpaceShooterMain::star3bar, 0.9f);
}

}  // namespace

namespace {

// The setting as stored text, and the level it must be read back as.
struct StoredLevelCase {
    const char* stored;
    int level;
};

// Stored by hand or set by the server: whatever the file holds, play starts within the levels.
TEST_F(SpaceParametersTest, AStoredLevelOutsideTheLevelsIsHeldToThem) {
    // Covers both sides of the range and the two extremes of a 32-bit int.
    const StoredLevelCase cases[] = {
        {"0", 1}, {"-5", 1}, {"-2147483648", 1}, {"10001", 10000}, {"2147483647", 10000}};
    for (const StoredLevelCase& c : cases) {
        SCOPED_TRACE(c.stored);
        AppSettings::SetValue("CurrentLevel", c.stored);
        AppSettings::SetValue("HighiestLevelWon", c.stored);
        EXPECT_EQ(Utils::CurrentLevel(), c.level);
        // Unlike the current level, the highest level won may be 0, so only its range is checked.
        EXPECT_GE(Utils::HighiestLevelWon(), 0);
        EXPECT_LE(Utils::HighiestLevelWon(), Utils::LevelCount());
        // The scene is loaded directly, without passing a level number, so play begins from the
        // stored text.
        ASSERT_TRUE(harness->LoadScene(SPACE_SHOOTER_SCENE));
        harness->StepFrames(1);
        SpaceShooterMain& main = *SpaceShooterMain::FromScene();
        // Parameters stay on the line between level 1 and level 100 (no extrapolation).
        EXPECT_GE(main.flyerMovingSpeed, 5.0f);
        EXPECT_LE(main.flyerMovingSpeed, 7.0f);
        EXPECT_GT(main.pointsMax, 0);
        main.SetNextLevel();
        // Moving on from 1 gives 2, while at the last level the number stays where it is.
        EXPECT_EQ(Utils::CurrentLevel(), std::min(c.level + 1, Utils::LevelCount()));
        EXPECT_TRUE(GuardErrors().empty()) << GuardErrors()[0];
    }
}

}  // namespace
