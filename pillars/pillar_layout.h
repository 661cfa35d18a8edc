// The pillars of a level. The same level number always gives the same board: a few short
// pillars at level 1, then more cells taken, taller pillars and deeper boards as the number
// grows, levelling off at level 100. Colours run by height so that a glance tells the tall
// pillars from the short ones.
#pragma once

#include <vector>

#include "pillars/pillar_def.h"

struct PillarLayout {
    // Cells across the board (x) and rows of cells from the back line toward the player (z).
    int columns = 0;
    int depth = 0;

    struct Cell {
        int row = 0;  // 1-based, across the board (x)
        int col = 0;  // 1-based, from the back line toward the player (z)
        PillarDef pillar;
    };
    std::vector<Cell> cells;

    static constexpr int MAX_COLUMNS = 11;
    static constexpr int MAX_DEPTH = 8;
    static constexpr float CUBE_HEIGHT = 0.5f;

    static PillarLayout ForLevel(int level);
    // Total hits the board takes.
    int TotalCubes() const;
    // The colour of a pillar `cubes` high.
    static engine::Color ColorForHeight(int cubes);
};
