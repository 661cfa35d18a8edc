// Composes bubble levels on cell strings alone: colour islands, small rings and diagonal
// lines, mirrored into left-right symmetry, then sprinkled with clearers and asteroids and
// now and then a mega target in a shield of sticky bubbles. Used by the game's developer
// switch and by tools/levelgen; builds no board.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bubbles/shot_colors.h"
#include "levels/level_manager.h"

class BubbleLevelGenerator {
public:
    using Cell = std::pair<int, int>;

    explicit BubbleLevelGenerator(ShotColors::RandInt rand) : rand_(std::move(rand)) {}

    // How many specials a level gets by default: 10, or 16 on a dense level.
    static constexpr int DEFAULT_SPECIALS = -1;

    // Composes one level into `def` (numbered levelNum). `paletteSize` takes the first
    // colours of the shooter's palette (5 is all); `megaPercent` is the mega target's chance;
    // `specials` the number of special bubbles sprinkled in.
    const LevelManager::LevelDef& GenerateLevel(int levelNum, int rows, int cols,
                                                const std::string& levelType, int paletteSize = 5,
                                                int megaPercent = 25,
                                                int specials = DEFAULT_SPECIALS);
    // An empty grid: "-" everywhere, "#" at column 0 of even rows.
    void ResizeLevel(int levelNum, int rows, int cols, const std::string& levelType);

    std::string GenBubbleColor(int probabilityForLocker);
    bool IsLevelCellValid(Cell cell) const;
    bool IsLevelCellEmpty(Cell cell) const;
    bool FillCell(Cell cell, const std::string& value, bool canOverride);
    // The neighbour in `direction` when it was written.
    std::optional<Cell> FillNearByCell(Cell cell, const std::string& bubbleType, int direction);
    void CreateRandomIsland(int row, int col, const std::string& bubbleType, int size);
    void CreateCircle(int row, int col, const std::string& bubbleType);
    void CreateLineByDirection(int row, int col, const std::string& bubbleType, int direction);
    void MirrorCells();
    std::vector<Cell> GetFilledCells() const;
    bool HasIslands() const;
    void CreateMega1();

    bool IsDensedLevel() const { return def.cols > 10; }

    LevelManager::LevelDef def;
    int paletteSize = 5;

private:
    ShotColors::RandInt rand_;
};
