/*
 * Fits the bubble size to the board once, then derives cell centres from it by arithmetic alone.
 */
#include "bubbles/bubble_board_measures.h"

#include <algorithm>

BubbleBoardMeasures BubbleBoardMeasures::Fit(int numRows, int numCols, float boardWidth,
                                             float upperLine, float lowerLine) {
    BubbleBoardMeasures m;
    m.numRows = numRows;
    m.numCols = numCols;
    m.boardWidth = boardWidth;
    m.upperLine = upperLine;
    m.lowerLine = lowerLine;
    // On a board 10 wide, 8 columns give 1.25, while 4 would give 2.5 and are held at 2. Zero
    // columns skip the division.
    m.bubbleScale = numCols > 0
                        ? std::min(boardWidth / static_cast<float>(numCols), MAX_BUBBLE_SCALE)
                        : MAX_BUBBLE_SCALE;
    m.bubbleVGap = ROW_GAP * m.bubbleScale;
    return m;
}

engine::Vec3 BubbleBoardMeasures::RowColToBubblePosition(int row, int col) const {
    if (col < 0 || col >= numCols) return NO_POSITION;
    const float s = bubbleScale;
    float x = s * static_cast<float>(col) - static_cast<float>(numCols) * s / 2.0f;
    // Odd rows shift half a bubble to the right.
    if (row % 2 != 0) x += s / 2.0f;
    const float y = upperLine - s / 2.0f - bubbleVGap * static_cast<float>(row);
    return {x, y, BUBBLE_DEPTH};
}
