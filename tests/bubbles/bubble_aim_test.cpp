// The shot's path on the board plane: straight up, bounces off the walls for its whole
// length, landing through the ceiling, and the landing cell met going back along the last leg;
// and the board's motion, which moves what the shot aims at.
#include <gtest/gtest.h>

#include <cmath>

#include "bubbles/bubble_board_measures.h"
#include "bubbles/bubble_board_motion.h"
#include "bubbles/bubble_grid.h"
#include "bubbles/shot_tracer.h"

namespace {

struct AimBoard {
    AimBoard() : grid(5, 9), measures(BubbleBoardMeasures::Fit(5, 9, 10.0f, 6.0f, -3.0f)) {}
    void Refresh() {
        landing.clear();
        for (const BubbleGrid::Cell& cell : grid.FreeLandingCells()) {
            if (!grid.GetPlaceholderByRowCol(cell.row, cell.col)) {
                grid.AddPlaceholder(nextId++, cell.row, cell.col);
            }
            landing.push_back(grid.GetPlaceholderByRowCol(cell.row, cell.col));
        }
    }
    ShotTracer::Trace Trace(engine::Vec2 direction, float length = 50.0f) {
        Refresh();
        ShotTracer tracer(grid, measures, 0.0f, landing, {length, -5.0f, 5.0f});
        return tracer.TracePath({0.0f, -7.0f}, direction);
    }
    const BubbleGrid::Bubble* Landed(const ShotTracer::Trace& trace) const {
        return grid.GetAnyById(trace.landingId);
    }
    BubbleGrid grid;
    BubbleBoardMeasures measures;
    std::vector<const BubbleGrid::Bubble*> landing;
    int nextId = 1000;
};

}  // namespace

TEST(ShotTracerTest, StraightUpLandsBelowTheLowestBubbleAbove) {
    AimBoard board;
    for (int col = 1; col < 9; ++col) board.grid.AddBubble(col, 0, col, "r", false);
    board.grid.AddBubble(20, 1, 4, "b", false);
    board.grid.AddBubble(21, 2, 7, "b", false);
    // x = 0 is the centre of row 1's column 4, between row 2's columns 4 and 5.
    const ShotTracer::Trace trace = board.Trace({0.0f, 1.0f});
    ASSERT_TRUE(trace.HasLanding());
    ASSERT_EQ(trace.points.size(), 2u) << "no reflection";
    const BubbleGrid::Bubble* cell = board.Landed(trace);
    EXPECT_EQ(cell->row, 2);
    EXPECT_TRUE(cell->col == 4 || cell->col == 5) << cell->col;
}

TEST(ShotTracerTest, ThroughTheCeilingIntoAFreeTopCell) {
    AimBoard board;
    for (int col = 1; col < 9; ++col) {
        if (col != 4 && col != 5) board.grid.AddBubble(col, 0, col, "r", false);
    }
    // Straight up between the two free top cells, past nothing but the ceiling.
    const ShotTracer::Trace trace = board.Trace({0.0f, 1.0f});
    ASSERT_TRUE(trace.HasLanding());
    const BubbleGrid::Bubble* cell = board.Landed(trace);
    EXPECT_EQ(cell->row, 0);
    EXPECT_TRUE(cell->col == 4 || cell->col == 5) << cell->col;
}

TEST(ShotTracerTest, ShallowShotBouncesUntilItsLengthIsUsed) {
    AimBoard board;
    board.grid.AddBubble(1, 0, 4, "r", false);
    // Nearly flat: it zigzags between the walls 10 apart and never reaches the board.
    const ShotTracer::Trace trace = board.Trace({1.0f, 0.02f});
    EXPECT_FALSE(trace.HasLanding());
    ASSERT_GE(trace.points.size(), 5u);
    float length = 0.0f;
    for (std::size_t i = 1; i < trace.points.size(); ++i) {
        length += glm::length(trace.points[i] - trace.points[i - 1]);
        EXPECT_NEAR(std::abs(trace.points[i].x), 5.0f, 1e-3f) << "every corner on a wall";
    }
    EXPECT_LE(length, 50.0f + 1e-3f);
    EXPECT_GT(length, 40.0f);
}

TEST(ShotTracerTest, OneBounceLandsOnTheFarSide) {
    AimBoard board;
    for (int col = 1; col < 9; ++col) board.grid.AddBubble(col, 0, col, "r", false);
    const ShotTracer::Trace trace = board.Trace({1.0f, 1.2f});
    ASSERT_TRUE(trace.HasLanding());
    ASSERT_EQ(trace.points.size(), 3u);
    EXPECT_NEAR(trace.points[1].x, 5.0f, 1e-4f);
    EXPECT_LT(trace.points[2].x, 5.0f);
    EXPECT_EQ(board.Landed(trace)->row, 1);
}

// The board moves up in whole rows until its lowest bubble is above the lower line, and back
// down after pops while there is room above.
TEST(BubbleBoardMotionTest, UpInWholeRowsAndDownWhenThereIsRoom) {
    const BubbleBoardMeasures m = BubbleBoardMeasures::Fit(10, 9, 9.0f, 6.0f, -3.0f);
    ASSERT_FLOAT_EQ(m.bubbleVGap, 0.86f);
    BubbleGrid grid(10, 9);
    grid.AddBubble(1, 0, 4, "r", false);
    grid.AddBubble(2, 1, 4, "r", false);
    grid.AddBubble(3, 2, 4, "r", false);
    EXPECT_FLOAT_EQ(BubbleBoardMotion::MoveBubblesUp(grid, m, 0.0f), 0.0f) << "nothing is low";
    grid.AddBubble(4, 12, 4, "b", false);  // at 6 - 0.5 - 0.86 * 12 = -4.82
    const float up = BubbleBoardMotion::MoveBubblesUp(grid, m, 0.0f);
    EXPECT_NEAR(up, 3 * 0.86f, 1e-4f);
    EXPECT_GT(BubbleBoardMotion::GetEdgeYValue(grid, m, up, true), m.lowerLine);
    EXPECT_NEAR(BubbleBoardMotion::MoveBubblesDown(grid, m, up), up, 1e-4f)
        << "the lowest bubble leaves no room";
    grid.RemoveBubble(4);
    EXPECT_NEAR(BubbleBoardMotion::MoveBubblesDown(grid, m, up), 0.0f, 1e-4f)
        << "back down to where the top row hangs from the upper line";
}
