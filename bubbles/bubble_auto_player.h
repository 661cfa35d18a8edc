// A simple headless player of one bubble level, on the game's own grid, aiming and matching
// code: each shot it sweeps the aim across the board, and of the three waiting balls shoots
// the one and the direction whose landing cell removes the most bubbles. The level
// generator keeps only levels it wins within the shots the game gives.
#pragma once

#include <cstdint>

#include "levels/level_manager.h"

class BubbleAutoPlayer {
public:
    struct Result {
        bool won = false;
        int shotsUsed = 0;
        int shotsGiven = 0;
    };

    // Plays `def` as level number `level` (which decides the special balls), the next-ball
    // draws and the choice among equal aims coming from `seed`.
    static Result Play(const LevelManager::LevelDef& def, int level, std::uint32_t seed);
};
