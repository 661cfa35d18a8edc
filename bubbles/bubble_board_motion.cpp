/*
 * Computes where the board should stand and returns the height, changing nothing itself; both
 * moves start from the edge bubbles found by GetEdgeYValue and step by whole row gaps.
 */
#include "bubbles/bubble_board_motion.h"

#include <algorithm>
#include <cmath>
#include <limits>

float BubbleBoardMotion::GetEdgeYValue(const BubbleGrid& grid, const BubbleBoardMeasures& m,
                                       float boardY, bool lower) {
    const float largest = std::numeric_limits<float>::max();
    float edge = lower ? largest : -largest;
    for (const auto& [id, bubble] : grid.Bubbles()) {
        const float y = m.RowColToBubblePosition(bubble.row, bubble.col).y + boardY;
        edge = lower ? std::min(edge, y) : std::max(edge, y);
    }
    return edge;
}

float BubbleBoardMotion::MoveBubblesUp(const BubbleGrid& grid, const BubbleBoardMeasures& m,
                                       float boardY) {
    const float lowest = GetEdgeYValue(grid, m, boardY, true);
    if (grid.Empty() || lowest >= m.lowerLine) return boardY;
    const float v = m.bubbleVGap;
    // With rows 0.86 apart and the lowest bubble 1 below the line, floor(1.16) + 1 = 2 rows, a
    // rise of 1.72.
    return boardY + v * (std::floor((m.lowerLine - lowest) / v) + 1.0f);
}

float BubbleBoardMotion::MoveBubblesDown(const BubbleGrid& grid, const BubbleBoardMeasures& m,
                                         float boardY) {
    if (grid.Empty()) return boardY;
    const float highest = GetEdgeYValue(grid, m, boardY, false);
    const float lowest = GetEdgeYValue(grid, m, boardY, true);
    if (highest <= m.upperLine || lowest <= m.lowerLine) return boardY;
    const float gapTop = highest - m.upperLine;
    const float gapLow = lowest - m.lowerLine;
    const float v = m.bubbleVGap;
    const float c = v * std::floor(std::min(gapTop, gapLow) / v);
    // If the top gap is smaller, one more row brings the highest bubble to the upper line or
    // below: gaps 1 and 3 give 1.72. Otherwise rounding down keeps the lowest above its line.
    return boardY - (gapTop < gapLow ? c + v : c);
}
