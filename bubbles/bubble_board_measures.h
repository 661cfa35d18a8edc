// The measures that place a bubble grid on the board: the bubble size fitted to the board's
// width (never more than 2 units), the row gap, and the centre of each cell in the local
// space of the bubbles' parent. Rows hang from `upperLine`; odd rows hold one bubble more.
#pragma once

#include "engine/core/math.h"

struct BubbleBoardMeasures {
    // The position RowColToBubblePosition gives for a column outside the grid.
    static inline const engine::Vec3 NO_POSITION{-100.0f, 0.0f, 0.0f};
    static constexpr float MAX_BUBBLE_SCALE = 2.0f;
    static constexpr float ROW_GAP = 0.86f;
    static constexpr float BUBBLE_DEPTH = -0.25f;

    int numRows = 0;
    int numCols = 0;
    float boardWidth = 10.0f;
    float upperLine = 0.0f;
    float lowerLine = 0.0f;
    float bubbleScale = 1.0f;
    float bubbleVGap = 0.86f;

    // Fits a numRows x numCols level to a board `boardWidth` units wide.
    static BubbleBoardMeasures Fit(int numRows, int numCols, float boardWidth, float upperLine,
                                   float lowerLine);

    bool IsDensedLevel() const { return numCols > 10; }
    // Local centre of a cell; NO_POSITION for a column outside the grid.
    engine::Vec3 RowColToBubblePosition(int row, int col) const;
};
