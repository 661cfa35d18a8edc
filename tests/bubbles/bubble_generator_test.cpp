// Generated levels: the grid's shape, left-right symmetry apart from the specials, the mega
// target in its ring of sticky bubbles, locks by chance, and the built-in player winning the
// shipped levels within their shots.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "bubbles/bubble_auto_player.h"
#include "bubbles/bubble_grid.h"
#include "bubbles/bubble_kinds.h"
#include "bubbles/bubble_level_generator.h"
#include "engine/testing/harness.h"
#include "foundation/utils.h"

namespace {

// The engine sits behind a shared pointer, so copies of the returned function go on drawing from
// one sequence instead of each repeating it. The upper bound is raised to at least the lower,
// because the distribution requires low <= high: a call with (3, 1) gives 3. The standard does not
// fix the distribution's algorithm, so one seed may give other levels with another standard
// library.
ShotColors::RandInt Seeded(std::uint32_t seed) {
    auto random = std::make_shared<std::mt19937>(seed);
    return [random](int low, int high) {
        return std::uniform_int_distribution<int>(low, std::max(low, high))(*random);
    };
}

// The cell is parsed first, so a lock suffix does not hide the kind.
bool IsSpecial(const std::string& cell) {
    const std::string kind = BubbleKinds::ParseCell(cell).kind;
    return BubbleKinds::IsExtendibleBubbleType(kind) || kind == "asteroid";
}

}  // namespace

TEST(BubbleGeneratorTest, DenseLevelsAreSymmetricApartFromTheirSpecials) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        BubbleLevelGenerator generator(Seeded(seed));
        const LevelManager::LevelDef& def = generator.GenerateLevel(7, 25, 19, "Basic", 5, 0);
        ASSERT_EQ(def.rows, 25);
        ASSERT_EQ(def.cols, 19);
        for (int row = 0; row < 25; ++row) {
            ASSERT_EQ(def.cells[row].size(), 19u);
            if (row % 2 == 0) {
                EXPECT_EQ(def.cells[row][0], "#") << row;
            }
            // Mirrored columns add up to a fixed sum. Even rows use columns 1 to 18, so 1 pairs
            // with 18 and the sum is 19. Odd rows use 0 to 18, so 0 pairs with 18, the sum is 18
            // and column 9 is its own mirror.
            const int mirror = row % 2 == 0 ? 19 : 18;
            for (int col = row % 2 == 0 ? 1 : 0; col < 19; ++col) {
                const std::string& a = def.cells[row][col];
                const std::string& b = def.cells[row][mirror - col];
                // A special stands on one side only as a rule, so the pair is skipped if either
                // cell holds one.
                if (IsSpecial(a) || IsSpecial(b)) continue;
                EXPECT_EQ(a, b) << "seed " << seed << " at " << row << "," << col;
            }
        }
        // The first 20 full cells never take a special.
        const auto filled = generator.GetFilledCells();
        for (std::size_t i = 0; i < 20 && i < filled.size(); ++i) {
            EXPECT_FALSE(IsSpecial(def.cells[filled[i].first][filled[i].second])) << seed;
        }
    }
}

TEST(BubbleGeneratorTest, MegaTargetInItsShield) {
    BubbleLevelGenerator generator(Seeded(3));
    const LevelManager::LevelDef& def = generator.GenerateLevel(9, 25, 19, "Basic", 5, 100);
    EXPECT_EQ(def.levelType, "Mega1");
    int megaRow = -1;
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 19; ++col) {
            if (def.cells[row][col] == "mega1") {
                // The row doubles as a found flag: it stays -1 until the first mega cell, so a
                // second one fails here.
                EXPECT_EQ(megaRow, -1) << "one mega target";
                megaRow = row;
                EXPECT_EQ(col, 9);
            }
        }
    }
    ASSERT_GE(megaRow, 0);
    // Only odd rows have a cell in the exact middle, column 9 of 0 to 18. In an even row the
    // middle falls between columns 9 and 10.
    EXPECT_EQ(megaRow % 2, 1);
    int sticky = 0;
    for (const BubbleGrid::Cell& cell : BubbleGrid::CollectCellsInCircle({megaRow, 9}, 2)) {
        if (cell.row == megaRow && cell.col == 9) continue;
        EXPECT_EQ(def.cells[cell.row][cell.col], "sticky") << cell.row << "," << cell.col;
        ++sticky;
    }
    // A hexagon of radius 2 has 1 + 6 + 12 = 19 cells, and the mega cell in the centre is not
    // counted.
    EXPECT_EQ(sticky, 18);
}

TEST(BubbleGeneratorTest, LocksByChance) {
    BubbleLevelGenerator generator(Seeded(5));
    generator.ResizeLevel(1, 5, 9, "Basic");
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(generator.GenBubbleColor(0).find(':'), std::string::npos);
        EXPECT_TRUE(generator.GenBubbleColor(100).ends_with(":locker"));
    }
    // With the palette cut to three, 200 draws are far more than enough to meet each colour, and
    // the fixed seed makes the outcome repeat.
    generator.paletteSize = 3;
    std::set<std::string> colours;
    for (int i = 0; i < 200; ++i) colours.insert(generator.GenBubbleColor(0));
    EXPECT_EQ(colours, (std::set<std::string>{"p", "b", "g"}));
}

TEST(BubbleGeneratorTest, WritesOutsideTheGridAreRefused) {
    BubbleLevelGenerator generator(Seeded(1));
    generator.ResizeLevel(1, 5, 9, "Basic");
    // The override flag is true in these three calls, so it is the position that gets them
    // refused. With 5 rows and 9 columns, row 5 and column 9 are each one past the end.
    EXPECT_FALSE(generator.FillCell({0, 0}, "r", true)) << "the marker cell";
    EXPECT_FALSE(generator.FillCell({5, 1}, "r", true));
    EXPECT_FALSE(generator.FillCell({1, 9}, "r", true));
    EXPECT_TRUE(generator.FillCell({1, 0}, "r", false));
    EXPECT_FALSE(generator.FillCell({1, 0}, "b", false)) << "no override";
    // A board too small for specials gets none instead of a draw past its end.
    generator.GenerateLevel(1, 3, 4, "Basic", 3, 0);
    // A 3 by 4 board has 3 + 4 + 3 = 10 usable cells, fewer than the 20 that are kept free of
    // specials.
    EXPECT_EQ(generator.def.rows, 3);
}

// Utils and LevelManager keep state that outlives a test, so it is reset on both sides. The
// harness is a member, so it exists before SetUp and outlasts TearDown.
class ShippedBubbleLevelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Utils::ResetForTests();
        LevelManager::ResetForTests();
    }
    void TearDown() override {
        LevelManager::ResetForTests();
        Utils::ResetForTests();
    }
    engine::Harness harness;
};

TEST_F(ShippedBubbleLevelsTest, TheBuiltInPlayerWinsEveryShippedLevel) {
    LevelManager levels;
    levels.LoadLevels();
    // Without this check, an empty level list would skip the loop and pass.
    ASSERT_GT(levels.LevelCount(), 0);
    for (int level = 1; level <= levels.LevelCount(); ++level) {
        const auto def = levels.GetLevelDef(level);
        bool won = false;
        // A level fails only if all five games are lost. The seeds are fixed multiples, 7919,
        // 15838 and so on, so a result can be repeated.
        for (std::uint32_t attempt = 1; attempt <= 5 && !won; ++attempt) {
            won = BubbleAutoPlayer::Play(*def, level, attempt * 7919u).won;
        }
        EXPECT_TRUE(won) << "level " << level;
    }
}
