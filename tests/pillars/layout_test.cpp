// The level layout: the same board for the same level, easy at level 1, growing with the
// level, always inside the grid.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "pillars/pillar_layout.h"

namespace {

// ForLevel takes only the level number, so two calls must agree without any seed being passed in.
// Row, column and cube count are compared for each cell; the cubes' colours are not.
TEST(PillarLayout, TheSameLevelGivesTheSameBoard) {
    for (int level : {1, 7, 55, 300}) {
        const PillarLayout a = PillarLayout::ForLevel(level);
        const PillarLayout b = PillarLayout::ForLevel(level);
        // This has to stop the test on a mismatch, because the loop below indexes b with the size
        // of a.
        ASSERT_EQ(a.cells.size(), b.cells.size());
        for (std::size_t i = 0; i < a.cells.size(); ++i) {
            EXPECT_EQ(a.cells[i].row, b.cells[i].row);
            EXPECT_EQ(a.cells[i].col, b.cells[i].col);
            EXPECT_EQ(a.cells[i].pillar.pillarElementDefs.size(),
                      b.cells[i].pillar.pillarElementDefs.size());
        }
    }
}

TEST(PillarLayout, LevelOneIsAFewShortPillarsAndLaterLevelsGrow) {
    const PillarLayout first = PillarLayout::ForLevel(1);
    EXPECT_GE(first.cells.size(), 2u);
    EXPECT_LE(first.cells.size(), 10u);
    for (const PillarLayout::Cell& cell : first.cells) {
        EXPECT_LE(cell.pillar.pillarElementDefs.size(), 4u);
    }
    // Averaged over ten levels, so one lucky draw does not decide.
    auto average = [](int from) {
        int total = 0;
        for (int level = from; level < from + 10; ++level) {
            total += PillarLayout::ForLevel(level).TotalCubes();
        }
        // The division drops the fraction, so the averages must differ in whole cubes: 12.1 and
        // 12.9 would both count as 12 and fail the strict comparison below.
        return total / 10;
    };
    EXPECT_LT(average(1), average(30));
    EXPECT_LT(average(30), average(90));
}

TEST(PillarLayout, EveryPillarIsInsideTheGridOncePerCellWithOneColourPerPillar) {
    for (int level = 1; level <= 120; ++level) {
        const PillarLayout layout = PillarLayout::ForLevel(level);
        EXPECT_LE(layout.columns, PillarLayout::MAX_COLUMNS);
        EXPECT_LE(layout.depth, PillarLayout::MAX_DEPTH);
        ASSERT_FALSE(layout.cells.empty()) << level;
        // Holds the positions already used on this board; insert reports false in second when two
        // pillars share a cell.
        std::set<std::pair<int, int>> taken;
        for (const PillarLayout::Cell& cell : layout.cells) {
            EXPECT_GE(cell.row, 1);
            // Rows are bounded by columns and cols by depth, both counted from 1.
            EXPECT_LE(cell.row, layout.columns);
            EXPECT_GE(cell.col, 1);
            EXPECT_LE(cell.col, layout.depth);
            EXPECT_TRUE(taken.insert({cell.row, cell.col}).second) << level;
            // Without this an empty pillar would pass unnoticed, since the colour loop would have
            // nothing to compare.
            ASSERT_FALSE(cell.pillar.pillarElementDefs.empty());
            for (const PillarElementDef& e : cell.pillar.pillarElementDefs) {
                EXPECT_EQ(e.color, cell.pillar.pillarElementDefs.front().color);
            }
        }
    }
}

}  // namespace
