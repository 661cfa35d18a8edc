// The board as data: neighbours of both row parities, the measures that place cells, the
// group a shot removes with every clearer and their chaining, locks and shields in the popping
// order, and the islands a pop leaves behind.
#include "bubbles/bubble_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "bubbles/bubble_board_measures.h"
#include "bubbles/bubble_kinds.h"

namespace {

using Cell = BubbleGrid::Cell;

// A board from rows of single-letter codes ("." empty, "H" row clearer, "B" bomb, "S"
// sticky, "M" mega, "L" a locked blue); even rows list their cells from column 1.
struct TestBoard {
    // The column count is passed separately because an even row's string is one shorter than the
    // board is wide. Ids go up from 1 in reading order, and empty cells use none.
    explicit TestBoard(const std::vector<std::string>& rows, int cols)
        : grid(static_cast<int>(rows.size()), cols) {
        for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
            const int first = BubbleGrid::IsRightRow(row) ? 1 : 0;
            for (int i = 0; i < static_cast<int>(rows[row].size()); ++i) {
                Put(row, first + i, rows[row][i]);
            }
        }
    }
    // Returns nothing because the fatal assertion needs a void function. It leaves only this call,
    // so the constructor goes on with the next cell. A letter missing from the table throws from
    // at().
    void Put(int row, int col, char code) {
        static const std::map<char, std::string> kinds{
            {'r', "r"},      {'b', "b"},     {'y', "y"},        {'g', "g"},
            {'o', "o"},      {'p', "p"},     {'H', "h"},        {'B', "bomb"},
            {'S', "sticky"}, {'M', "mega1"}, {'A', "asteroid"}, {'L', "b"}};
        if (code == '.') return;
        ASSERT_TRUE(grid.AddBubble(nextId, row, col, kinds.at(code), code == 'L'));
        ++nextId;
    }
    // Takes the placeholder's id from the same counter as the bubbles, so the two can never share
    // one.
    int Landing(int row, int col) {
        grid.AddPlaceholder(nextId, row, col);
        return nextId++;
    }
    // HighlightGroup puts the landing placeholder first in its list, and that is no bubble to look
    // up, hence the skip. The result is a set, so order and repeats are lost.
    std::set<Cell> CellsOf(const std::vector<int>& ids, bool skipFirst = true) const {
        std::set<Cell> cells;
        for (std::size_t i = skipFirst ? 1 : 0; i < ids.size(); ++i) {
            cells.insert(grid.GetBubbleById(ids[i])->GetCell());
        }
        return cells;
    }
    BubbleGrid grid;
    int nextId = 1;
};

}  // namespace

// The sets of cells need an ordering, and they find this one through the cell's own scope. Inside
// the unnamed namespace above, that lookup would miss it.
bool operator<(const Cell& a, const Cell& b) {
    return std::pair(a.row, a.col) < std::pair(b.row, b.col);
}

TEST(BubbleNeighboursTest, BothRowParitiesAndNoDirectionFive) {
    struct Case {
        Cell from;
        int direction;
        std::optional<Cell> expected;
    };
    // The parity decides which columns touch in the rows above and below: an even row's cell
    // touches col - 1 and col, an odd row's touches col and col + 1. So {2, 3} has {1, 2} and {1,
    // 3} above it, while {1, 3} has {0, 3} and {0, 4}. Number 5 is a gap between the two downward
    // directions 4 and 6.
    const Case cases[] = {
        {{2, 3}, 0, Cell{1, 2}},   {{2, 3}, 1, Cell{1, 3}},   {{2, 3}, 2, Cell{2, 2}},
        {{2, 3}, 3, Cell{2, 4}},   {{2, 3}, 4, Cell{3, 2}},   {{2, 3}, 6, Cell{3, 3}},
        {{1, 3}, 0, Cell{0, 3}},   {{1, 3}, 1, Cell{0, 4}},   {{1, 3}, 2, Cell{1, 2}},
        {{1, 3}, 3, Cell{1, 4}},   {{1, 3}, 4, Cell{2, 3}},   {{1, 3}, 6, Cell{2, 4}},
        {{1, 3}, 5, std::nullopt}, {{2, 3}, 7, std::nullopt}, {{2, 3}, -1, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.from.GetNearby(c.direction), c.expected)
            << c.from.row << "," << c.from.col << " dir " << c.direction;
    }
}

TEST(BubbleMeasuresTest, NineColumnsAndTheScaleCap) {
    const BubbleBoardMeasures m = BubbleBoardMeasures::Fit(5, 9, 30.0f, 7.0f, -3.0f);
    EXPECT_FLOAT_EQ(m.bubbleScale, 2.0f);  // 30 / 9 would be 3.33
    // The row step is 0.86 of the scale, less than a full bubble, because rows nest into each
    // other.
    EXPECT_FLOAT_EQ(m.bubbleVGap, 1.72f);
    const float s = m.bubbleScale;
    // Odd rows centre nine cells on x = 0, which gives (col - 4) * s. Even rows have eight cells
    // shifted by half a bubble, which gives (col - 4.5) * s, so column 1 is at -3.5 * s.
    EXPECT_FLOAT_EQ(m.RowColToBubblePosition(1, 0).x, -4.0f * s);
    EXPECT_FLOAT_EQ(m.RowColToBubblePosition(1, 8).x, 4.0f * s);
    EXPECT_FLOAT_EQ(m.RowColToBubblePosition(0, 1).x, -3.5f * s);
    EXPECT_FLOAT_EQ(m.RowColToBubblePosition(0, 8).x, 3.5f * s);
    // The upper line touches the top of row 0, so its centre hangs half a bubble lower, at 7 - 1 =
    // 6. Row 3 is then at 6 - 3 * 1.72 = 0.84.
    EXPECT_FLOAT_EQ(m.RowColToBubblePosition(0, 4).y, 7.0f - s / 2.0f);
    EXPECT_FLOAT_EQ(m.RowColToBubblePosition(3, 4).y, 7.0f - s / 2.0f - 3.0f * m.bubbleVGap);
    EXPECT_EQ(m.RowColToBubblePosition(1, 9), BubbleBoardMeasures::NO_POSITION);
    EXPECT_EQ(m.RowColToBubblePosition(1, -1), BubbleBoardMeasures::NO_POSITION);
    // With 19 columns the width sets the scale, about 1.58, which is below the cap of 2.
    EXPECT_FLOAT_EQ(BubbleBoardMeasures::Fit(5, 19, 30.0f, 0, 0).bubbleScale, 30.0f / 19.0f);
}

TEST(BubbleKindsTest, CellStringsLocksAndFamilies) {
    const BubbleKinds::CellCode locked = BubbleKinds::ParseCell("b:locker");
    EXPECT_EQ(locked.kind, "b");
    EXPECT_TRUE(locked.needLocker);
    EXPECT_FALSE(BubbleKinds::ParseCell("b").needLocker);
    for (const char* code : {"h", "dr", "dl", "bomb"}) {
        EXPECT_TRUE(BubbleKinds::IsExtendibleBubbleType(code)) << code;
    }
    EXPECT_FALSE(BubbleKinds::IsExtendibleBubbleType(""));
    EXPECT_TRUE(BubbleKinds::IsMegaRelated("sticky"));
    EXPECT_TRUE(BubbleKinds::IsMegaRelated("mega1"));
    EXPECT_FALSE(BubbleKinds::IsMegaRelated("asteroid"));
    // An unknown kind still gets a colour, so only IsKnown tells it apart.
    EXPECT_EQ(BubbleKinds::GetColor("zz"), engine::colors::WHITE);
    EXPECT_FALSE(BubbleKinds::IsKnown("zz"));
}

TEST(BubbleGridTest, EmptyTopRowShowsEveryUsableCellAndNeverTheMarker) {
    BubbleGrid grid(3, 9);
    std::vector<Cell> cells = grid.FreeLandingCells();
    ASSERT_EQ(cells.size(), 8u);
    for (const Cell& cell : cells) {
        EXPECT_EQ(cell.row, 0);
        EXPECT_NE(cell.col, 0);
    }
    ASSERT_TRUE(grid.AddBubble(1, 0, 4, "r", false));
    EXPECT_FALSE(grid.AddBubble(2, 0, 4, "b", false)) << "a taken cell";
    EXPECT_FALSE(grid.AddBubble(2, 0, 0, "b", false)) << "the marker cell";
    cells = grid.FreeLandingCells();
    // Row 0 less the taken cell, plus the two cells below it.
    EXPECT_EQ(cells.size(), 9u);
    // The bubble at {0, 4} is in an even row, so the cells it opens below are columns 3 and 4.
    EXPECT_NE(std::find(cells.begin(), cells.end(), Cell{1, 3}), cells.end());
    EXPECT_NE(std::find(cells.begin(), cells.end(), Cell{1, 4}), cells.end());
}

TEST(BubbleHighlightTest, WhatAShotRemoves) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int cols;
        Cell landing;
        std::string shot;
        std::set<Cell> removed;
    };
    // One matching neighbour is enough: the first shot takes a single red. The bomb's hexagon has
    // radius 3, so the rows above it hold 6, 5 and 4 of its cells, 15 in all, and 13 go once the
    // sticky at {1, 5} and the mega at {2, 4} are left out.
    const Case cases[] = {
        {"a red shot beside one red bubble takes it",
         {"rbbbbbbb", "........."},
         9,
         {1, 0},
         "r",
         {{0, 1}}},
        {"a red shot beside blues takes nothing", {"bbbbbbbb", "........."}, 9, {1, 4}, "r", {}},
        {"an h pulls its whole row across gaps; a blue above stays",
         {"bbbbbbbb", "gg.oHo.pp", "........"},
         9,
         {2, 4},
         "r",
         {{1, 0}, {1, 1}, {1, 3}, {1, 4}, {1, 5}, {1, 7}, {1, 8}}},
        {"a bomb shot clears its hexagon but sticky and mega",
         {"rgbrgbrg", "bgrbgSrbg", "rgbMgbrg", "........."},
         9,
         {3, 4},
         "bomb",
         {{0, 3},
          {0, 4},
          {0, 5},
          {0, 6},
          {1, 2},
          {1, 3},
          {1, 4},
          {1, 6},
          {2, 2},
          {2, 3},
          {2, 5},
          {2, 6},
          {2, 7}}},
        {"a bomb reached by an h clears its hexagon, and the h it reaches its row",
         {"gggggggg", "ooooHoBoo", ".ppppppp", "brrrrrrrr", "g...H..g", "........."},
         9,
         {2, 1},
         "p",
         {}},
    };
    for (const Case& c : cases) {
        TestBoard board(c.rows, c.cols);
        const int landing = board.Landing(c.landing.row, c.landing.col);
        // Highlighting collects ids and leaves the bubbles on the board, which is why CellsOf can
        // still look them up afterwards.
        const std::vector<int> group = board.grid.HighlightGroup(landing, c.shot);
        // Even a shot that takes nothing returns a group, holding just the landing cell.
        ASSERT_FALSE(group.empty()) << c.name;
        EXPECT_EQ(group.front(), landing) << c.name;
        // This case is picked by the start of its name and checks chosen cells, so its empty
        // removed set is not used. Renaming the case would send it to the exact comparison below.
        if (std::string(c.name).starts_with("a bomb reached")) {
            // Row 2's purples reach row 1's h, whose row holds a bomb; the bomb's hexagon
            // reaches the h of row 4, whose row reaches the green at its far end.
            const std::set<Cell> cells = board.CellsOf(group);
            for (int col = 0; col < 9; ++col) EXPECT_TRUE(cells.contains({1, col})) << col;
            // The bomb at {1, 6} reaches columns 4 to 8 in row 3, column 4 onward in row 0 and 5
            // to 8 in row 4. The cells checked lie on that rim, so a radius of 2 would miss them.
            EXPECT_TRUE(cells.contains({3, 8})) << "inside the bomb's hexagon";
            EXPECT_TRUE(cells.contains({0, 4})) << "inside the bomb's hexagon";
            EXPECT_TRUE(cells.contains({4, 5})) << "an h chained by the bomb";
            EXPECT_TRUE(cells.contains({4, 1})) << "the chained h's row";
            EXPECT_FALSE(cells.contains({3, 0})) << "outside every effect";
            EXPECT_FALSE(cells.contains({0, 1})) << "outside every effect";
            continue;
        }
        EXPECT_EQ(board.CellsOf(group), c.removed) << c.name;
    }
}

// A hexagon of radius r has 1 + 3r(r + 1) cells: 1 + 3 * 3 * 4 = 37 for radius 3. Repeats are
// dropped before counting, and the centre is far enough from zero that no column goes negative.
TEST(BubbleHighlightTest, HexagonSizes) {
    for (auto [radius, count] : {std::pair{1, 7u}, {3, 37u}, {4, 61u}}) {
        std::vector<Cell> cells = BubbleGrid::CollectCellsInCircle({10, 10}, radius);
        std::set<std::pair<int, int>> distinct;
        for (const Cell& c : cells) distinct.insert({c.row, c.col});
        EXPECT_EQ(distinct.size(), count) << radius;
    }
    // Radius 1 is the cell and its six neighbours, on both row parities.
    for (int row : {9, 10}) {
        std::set<std::pair<int, int>> ring;
        for (const Cell& c : BubbleGrid::CollectCellsInCircle({row, 5}, 1))
            ring.insert({c.row, c.col});
        std::set<std::pair<int, int>> expected{{row, 5}};
        for (const Cell& c : BubbleGrid::GetSurroundingCells(row, 5))
            expected.insert({c.row, c.col});
        EXPECT_EQ(ring, expected) << row;
    }
}

TEST(BubblePopOrderTest, PlainFirstThenEachClearerWithItsEffect) {
    TestBoard board({"rrrrHbbb", "........."}, 9);
    const int h = board.grid.GetBubbleByRowCol(0, 5)->id;
    const int r1 = board.grid.GetBubbleByRowCol(0, 1)->id;
    const int b6 = board.grid.GetBubbleByRowCol(0, 6)->id;
    // Three ids go in and eight come out: the h brings in the rest of its row itself, whether or
    // not the caller listed it.
    const std::vector<int> order = board.grid.GroupByExtendibles({h, r1, b6});
    ASSERT_FALSE(order.empty());
    // r1 is in the h's row: it pops with the h, after it. Nothing plain is left in front.
    EXPECT_EQ(order.front(), h);
    EXPECT_NE(std::find(order.begin(), order.end(), r1), order.end());
    EXPECT_LT(std::find(order.begin(), order.end(), h), std::find(order.begin(), order.end(), r1));
    EXPECT_EQ(order.size(), 8u) << "the whole row, once each";
}

// A single chain of blues, {1, 0}, {2, 1}, {3, 0}, ties the greens to the top row, so removing its
// first link drops everything below.
TEST(BubbleIslandTest, GroupsThatNoLongerHang) {
    TestBoard board({"rrrrrrrr", "b........", "b.......", "b........", "gggg....", "ggggggggg"}, 9);
    EXPECT_TRUE(board.grid.FindIslands().empty());
    // Cut the thread: row 1's blue goes.
    board.grid.RemoveBubble(board.grid.GetBubbleByRowCol(1, 0)->id);
    const std::vector<std::vector<int>> islands = board.grid.FindIslands();
    ASSERT_EQ(islands.size(), 1u);
    // Two blues, four greens and nine greens make 15, in one group because they still touch each
    // other.
    EXPECT_EQ(islands[0].size(), 15u);
    // Connections go through any kind: a sticky or an asteroid holds as well as a colour.
    TestBoard held({"rrrrSrrr", ".....A...", "....g..."}, 9);
    // The green at {2, 5} hangs from the asteroid at {1, 5}, which touches the sticky at {0, 5}
    // and the red beside it.
    EXPECT_TRUE(held.grid.FindIslands().empty());
}

TEST(BubbleGridTest, ColoursLeftOnTheBoard) {
    TestBoard board({"rbHy....", "........."}, 9);
    // The expected list has neither the clearer nor the yellow at column 4, and it gives b before
    // r although r comes first on the board.
    EXPECT_EQ(board.grid.GetColorsInScene(), (std::vector<std::string>{"b", "r"}));
}
