// One level definition: the line format both ways, the fresh grid of Set, the lines that must
// not parse, and the ball count of the pillar levels.
#include <gtest/gtest.h>

#include "foundation/app_settings.h"
#include "levels/level_manager.h"
#include "tests/levels/level_test_support.h"

using LevelDef = LevelManager::LevelDef;

TEST(LevelDefTest, ParsedLineWritesBackTheSameLine) {
    const char* const lines[] = {
        "7~Basic~#^r^r^dr^r^r^r^r^r|g^g^g^g^g^g^g^g^g",
        "12~Mega1~#^sticky^mega1|b:locker^-^bomb|#^-^asteroid",
        "1~Basic~r",
        "-3~Basic~#^r|g^g",
        "42~Basic~#^r^g|b^b^b^b^b|#",
    };
    for (const char* line : lines) {
        LevelDef def;
        ASSERT_TRUE(def.FromString(line)) << line;
        EXPECT_EQ(def.ToString(), line);
    }
}

TEST(LevelDefTest, FromStringFillsNumberTypeAndGrid) {
    LevelDef def;
    ASSERT_TRUE(def.FromString("12~Mega1~#^r^dr|b^b:locker^g^o^p"));
    EXPECT_EQ(def.levelNum, 12);
    EXPECT_EQ(def.levelType, "Mega1");
    EXPECT_EQ(def.rows, 2);
    // The width is row 0's; a later row keeps its own length.
    EXPECT_EQ(def.cols, 3);
    ASSERT_EQ(def.cells.size(), 2u);
    EXPECT_EQ(def.cells[0], (std::vector<std::string>{"#", "r", "dr"}));
    EXPECT_EQ(def.cells[1], (std::vector<std::string>{"b", "b:locker", "g", "o", "p"}));
    EXPECT_EQ(def.ToStringCells(), "#^r^dr|b^b:locker^g^o^p");
}

TEST(LevelDefTest, TextAfterAThirdSeparatorIsIgnored) {
    LevelDef def;
    ASSERT_TRUE(def.FromString("3~Basic~r^g|b~whatever~else"));
    EXPECT_EQ(def.ToString(), "3~Basic~r^g|b");
}

TEST(LevelDefTest, BadLinesDoNotParseAndLeaveTheDefinitionAlone) {
    const char* const lines[] = {
        "",
        "no separators at all",
        "5~Basic",
        "5~Basic~",
        "x~Basic~r^g",
        "1.5~Basic~r",
        "99999999999~Basic~r",
        "~Basic~r",
        "~~",
    };
    for (const char* line : lines) {
        LevelDef def;
        ASSERT_TRUE(def.FromString("9~Mega1~r^g"));
        EXPECT_FALSE(def.FromString(line)) << '"' << line << '"';
        EXPECT_EQ(def.ToString(), "9~Mega1~r^g") << '"' << line << '"';
    }
}

TEST(LevelDefTest, ConstructorsAndSet) {
    const LevelDef empty;
    EXPECT_EQ(empty.levelType, "Basic");
    EXPECT_TRUE(empty.cells.empty());

    const LevelDef sized(25, 19);
    EXPECT_EQ(sized.levelType, "Basic");
    EXPECT_EQ(sized.rows, 25);
    EXPECT_EQ(sized.cols, 19);
    EXPECT_TRUE(sized.cells.empty());

    LevelDef def;
    def.Set(5, "Mega1", 5, 3);
    EXPECT_EQ(def.levelNum, 5);
    EXPECT_EQ(def.levelType, "Mega1");
    EXPECT_EQ(def.rows, 5);
    EXPECT_EQ(def.cols, 3);
    EXPECT_EQ(def.ToString(), "5~Mega1~#^-^-|-^-^-|#^-^-|-^-^-|#^-^-");
    // Set replaces whatever grid there was.
    def.Set(6, "Basic", 1, 2);
    EXPECT_EQ(def.ToString(), "6~Basic~#^-");
}

class NumBallsTest : public LevelTest {};

TEST_F(NumBallsTest, DefaultSettings) {
    struct Case {
        int rows, cols, balls;
    };
    const Case cases[] = {
        {10, 10, 140},  // 75 by the factor, 75 / 35 = 2, 2 * 35 + 70
        {4, 4, 70},     // 12 / 35 = 0
        {7, 10, 105},   // 52.5 truncated to 52, one step of 35
        {25, 19, 420},  // 356, ten steps
        {0, 0, 70},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelDef(c.rows, c.cols).GetNumBalls(), c.balls) << c.rows << " x " << c.cols;
    }
}

TEST_F(NumBallsTest, SettingsFromTheServer) {
    struct Case {
        const char* factor;
        const char* minBalls;
        int balls;  // for a 10 x 10 grid
    };
    const Case cases[] = {
        {"2", "", 245},             // 200 -> 5 * 35 + 70
        {"0.75", "300", 300},       // the minimum wins
        {"not a number", "", 140},  // the default factor
        {"", "junk", 140},          // the default minimum
        {"-3", "", 70},             // -300 -> -8 * 35 + 70 = -210, raised to the minimum
        {"1e30", "", 1000000050},   // held to a sane range instead of an undefined cast
    };
    for (const Case& c : cases) {
        AppSettings::SetValue("NumBallsFactor", c.factor);
        AppSettings::SetValue("MinNumBalls", c.minBalls);
        EXPECT_EQ(LevelDef(10, 10).GetNumBalls(), c.balls)
            << "factor " << c.factor << ", minimum " << c.minBalls;
    }
}
