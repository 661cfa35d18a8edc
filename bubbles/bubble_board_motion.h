// Where the board of bubbles should stand: it moves up in whole rows while its lowest bubble
// is below the lower line, and down after a pop while there is room above. Heights are world
// heights of bubble centres with the bubbles' parent at `boardY`.
#pragma once

#include "bubbles/bubble_board_measures.h"
#include "bubbles/bubble_grid.h"

class BubbleBoardMotion {
public:
    // The lowest (or highest) real bubble's height; +-largest float for an empty board.
    static float GetEdgeYValue(const BubbleGrid& grid, const BubbleBoardMeasures& m, float boardY,
                               bool lower);
    // The board's new target after a shot that only attached (unchanged when nothing is low).
    static float MoveBubblesUp(const BubbleGrid& grid, const BubbleBoardMeasures& m, float boardY);
    // The board's new target at the end of a pop.
    static float MoveBubblesDown(const BubbleGrid& grid, const BubbleBoardMeasures& m,
                                 float boardY);
};
