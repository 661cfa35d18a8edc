// Every random whole number is drawn with both ends included. Writes outside the grid are
// refused silently, so a line or island that runs off the board simply stops there.
#include "bubbles/bubble_level_generator.h"

#include <algorithm>
#include <set>

#include "bubbles/bubble_grid.h"
#include "bubbles/bubble_kinds.h"

namespace {

// Fills a level definition with random bubbles and passes it back by reference, so the next
// generation overwrites it. GenerateLevel sizes the grid, scatters islands, rings and diagonals,
// mirrors the left half, then places specials and perhaps a mega bubble. Nearly every write goes
// through FillCell, which refuses cells off the grid; the early shapes also leave occupied cells
// alone, so the first shape to claim a cell keeps it. HasIslands is a separate check that
// GenerateLevel does not run.
std::optional<BubbleLevelGenerator::Cell> Nearby(BubbleLevelGenerator::Cell cell, int direction) {
    const std::optional<BubbleGrid::Cell> next =
        BubbleGrid::Cell{cell.first, cell.second}.GetNearby(direction);
    if (!next) return std::nullopt;
    return BubbleLevelGenerator::Cell{next->row, next->col};
}

}  // namespace

void BubbleLevelGenerator::ResizeLevel(int levelNum, int rows, int cols,
                                       const std::string& levelType) {
    def.Set(levelNum, levelType, rows, cols);
}

std::string BubbleLevelGenerator::GenBubbleColor(int probabilityForLocker) {
    const std::vector<std::string>& palette = BubbleKinds::ColorFullSet();
    // The clamp keeps at least one colour and never indexes past the palette.
    const int size = std::clamp(paletteSize, 1, static_cast<int>(palette.size()));
    std::string color = palette[static_cast<std::size_t>(rand_(0, size - 1))];
    // The probability is a percentage: 3 succeeds on draws 1 to 3 out of 100, 0 never and 100
    // always.
    if (probabilityForLocker >= rand_(1, 100)) color += BubbleKinds::LOCKER_SUFFIX;
    return color;
}

bool BubbleLevelGenerator::IsLevelCellValid(Cell cell) const {
    const auto [row, col] = cell;
    return row >= 0 && row < def.rows && col >= 0 && col < def.cols &&
           !(BubbleGrid::IsRightRow(row) && col == 0);
}

bool BubbleLevelGenerator::IsLevelCellEmpty(Cell cell) const {
    // A cell outside the level is not empty either, so a false result alone does not mean that a
    // bubble is there.
    return IsLevelCellValid(cell) && def.cells[cell.first][cell.second] == "-";
}

bool BubbleLevelGenerator::FillCell(Cell cell, const std::string& value, bool canOverride) {
    if (!IsLevelCellValid(cell)) return false;
    if (!canOverride && !IsLevelCellEmpty(cell)) return false;
    def.cells[cell.first][cell.second] = value;
    return true;
}

std::optional<BubbleLevelGenerator::Cell> BubbleLevelGenerator::FillNearByCell(
    Cell cell, const std::string& bubbleType, int direction) {
    const std::optional<Cell> next = Nearby(cell, direction);
    if (!next || !FillCell(*next, bubbleType, false)) return std::nullopt;
    return next;
}

void BubbleLevelGenerator::CreateRandomIsland(int row, int col, const std::string& bubbleType,
                                              int size) {
    // The start cell itself is not written. Each step fills the free neighbours of the current
    // cell and moves to the last one written, so the island drifts down and right while there is
    // room: from (3,4) on a free board it moves to (4,5). It ends early once a step writes
    // nothing.
    Cell current{row, col};
    for (int step = 0; step < size; ++step) {
        std::optional<Cell> last;
        for (int direction : BubbleGrid::allDirections) {
            if (auto written = FillNearByCell(current, bubbleType, direction)) last = written;
        }
        if (!last) return;
        current = *last;
    }
}

void BubbleLevelGenerator::CreateCircle(int row, int col, const std::string& bubbleType) {
    for (int direction : BubbleGrid::allDirections)
        FillNearByCell({row, col}, bubbleType, direction);
}

void BubbleLevelGenerator::CreateLineByDirection(int row, int col, const std::string& bubbleType,
                                                 int direction) {
    std::optional<Cell> cell = Cell{row, col};
    // Occupied cells are passed over without ending the line; only leaving the level ends it. A
    // start outside the level writes nothing.
    while (cell && IsLevelCellValid(*cell)) {
        FillCell(*cell, bubbleType, false);
        cell = Nearby(*cell, direction);
    }
}

void BubbleLevelGenerator::MirrorCells() {
    for (int row = 0; row < def.rows; ++row) {
        int left = BubbleGrid::IsRightRow(row) ? 1 : 0;
        int right = def.cols - 1;
        while (left < right) {
            // Copies directly, empty cells included, so the right half loses whatever it had. With
            // 10 columns an even row copies 1 to 9 through 4 to 6 and keeps column 5, while an odd
            // row copies 0 to 9 through 4 to 5.
            def.cells[row][right] = def.cells[row][left];
            ++left;
            --right;
        }
    }
}

std::vector<BubbleLevelGenerator::Cell> BubbleLevelGenerator::GetFilledCells() const {
    std::vector<Cell> cells;
    for (int row = 0; row < def.rows; ++row) {
        for (int col = 0; col < def.cols; ++col) {
            if (IsLevelCellValid({row, col}) && !IsLevelCellEmpty({row, col})) {
                cells.push_back({row, col});
            }
        }
    }
    return cells;
}

bool BubbleLevelGenerator::HasIslands() const {
    std::optional<Cell> first;
    for (int col = 1; col < def.cols && !first; ++col) {
        if (IsLevelCellValid({0, col}) && !IsLevelCellEmpty({0, col})) first = Cell{0, col};
    }
    // Nothing in row 0 means nothing hangs, so even an empty level answers true.
    if (!first) return true;
    std::set<Cell> visited{*first};
    std::vector<Cell> open{*first};
    while (!open.empty()) {
        const Cell cell = open.back();
        open.pop_back();
        for (int direction : BubbleGrid::allDirections) {
            const std::optional<Cell> next = Nearby(cell, direction);
            // The insert comes last so that only filled cells enter visited; otherwise its size
            // could not be compared with the filled count.
            if (next && IsLevelCellValid(*next) && !IsLevelCellEmpty(*next) &&
                visited.insert(*next).second) {
                open.push_back(*next);
            }
        }
    }
    // True unless all filled cells form one connected group. Unlike BubbleGrid::FindIslands, a
    // second group counts even when it touches row 0 itself.
    return visited.size() != GetFilledCells().size();
}

void BubbleLevelGenerator::CreateMega1() {
    def.levelType = "Mega1";
    const int a = rand_(8, 12);
    int row = IsDensedLevel() ? a : a + 6;
    // The centre always lies in an odd row: draws of 8 to 12 give 9, 11 or 13 on a densed level,
    // and 15, 17 or 19 otherwise.
    if (row % 2 == 0) ++row;
    const int col = def.cols / 2;
    const int radius = IsDensedLevel() ? 2 : 1;
    for (const BubbleGrid::Cell& cell : BubbleGrid::CollectCellsInCircle({row, col}, radius)) {
        if (cell.row == row && cell.col == col) continue;
        FillCell({cell.row, cell.col}, "sticky", true);
    }
    FillCell({row, col}, "mega1", true);
}

const LevelManager::LevelDef& BubbleLevelGenerator::GenerateLevel(int levelNum, int rows, int cols,
                                                                  const std::string& levelType,
                                                                  int palette, int megaPercent,
                                                                  int specialCount) {
    paletteSize = palette;
    ResizeLevel(levelNum, rows, cols, levelType);
    for (int i = 0; i < 8; ++i) {
        CreateRandomIsland(rand_(1, def.rows - 2), rand_(1, def.cols - 2), GenBubbleColor(3), 5);
    }
    for (int i = 0; i < 10; ++i) {
        // The lower bound of 3 needs at least 5 rows and 5 columns for the range not to be
        // inverted.
        CreateCircle(rand_(3, def.rows - 2), rand_(3, def.cols - 2), GenBubbleColor(7));
    }
    // Both directions lead upwards, so each line runs on until it passes row 0 or a side.
    for (int direction : {BubbleGrid::NEARBY_UP_RIGHT, BubbleGrid::NEARBY_UP_LEFT}) {
        for (int row = 0; row < def.rows; ++row) {
            const int start = BubbleGrid::IsRightRow(row) ? 2 : 1;
            CreateLineByDirection(row, rand_(start, def.cols), GenBubbleColor(5), direction);
        }
    }
    MirrorCells();
    // Taken after the mirroring, which changes the cells that are filled.
    const std::vector<Cell> filled = GetFilledCells();
    if (filled.size() > 20) {
        static const std::vector<std::string> specials{"h",  "dr", "dl",   "bomb",    "h",
                                                       "dr", "dl", "bomb", "asteroid"};
        // A negative specialCount selects the default, while 0 places none.
        const int count = specialCount >= 0 ? specialCount : IsDensedLevel() ? 16 : 10;
        for (int i = 0; i < count; ++i) {
            // The range must match the nine entries of specials. Listing the clearers twice gives
            // each 2 chances in 9 and the asteroid 1.
            const std::string& kind = specials[static_cast<std::size_t>(rand_(0, 8))];
            const Cell cell =
                filled[static_cast<std::size_t>(rand_(20, static_cast<int>(filled.size()) - 1))];
            FillCell(cell, kind, true);
        }
    }
    // Comes last so that no special can overwrite the mega bubble or its sticky ring.
    if (megaPercent >= rand_(1, 100)) CreateMega1();
    return def;
}
