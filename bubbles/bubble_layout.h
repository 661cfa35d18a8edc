// Where the bubble board's fixed parts stand in the world, for a portrait screen 20 units
// high (the camera's view): the lines the board hangs from and may not sink below, and the
// shooter. The scene is built from these and the generator's player plays on them.
#pragma once

struct BubbleLayout {
    static constexpr float CAMERA_HALF_HEIGHT = 10.0f;
    static constexpr float CAMERA_DISTANCE = 18.0f;
    // The board is never wider than a 9:16 screen shows.
    static constexpr float MAX_BOARD_WIDTH = CAMERA_HALF_HEIGHT * 2.0f * 9.0f / 16.0f;
    static constexpr float UPPER_LINE = 6.9f;
    static constexpr float LOWER_LINE = -3.6f;
    static constexpr float SHOOTER_X = 0.0f;
    static constexpr float SHOOTER_Y = -7.0f;
    static constexpr float FLOOR_Y = -10.5f;
    // Shots per level: 18 on boards of up to 10 columns, 24 on wider ones.
    static int ShotsFor(int numCols) { return numCols > 10 ? 24 : 18; }
};
