// The bubble board's matching at its largest: a 25 x 19 level with its 30 spare rows full
// (999 bubbles), striped in the five colours with bombs close enough that one shot's group
// chains from bomb to bomb across the board; and the island search after a pop has cut the
// board's second row away, leaving nearly everything hanging from nothing. Read the medians
// as ratios between runs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bubbles/bubble_grid.h"

namespace {

constexpr int LEVEL_ROWS = 25;
constexpr int COLS = 19;

struct FullBoard {
    FullBoard() : grid(LEVEL_ROWS, COLS) {
        const std::vector<std::string> palette{"p", "b", "g", "r", "o"};
        const int rows = grid.Rows();
        for (int row = 0; row < rows - 1; ++row) {
            for (int col = BubbleGrid::IsRightRow(row) ? 1 : 0; col < COLS; ++col) {
                std::string kind = palette[static_cast<std::size_t>((row / 2 + col / 4) % 5)];
                if (row % 4 == 2 && col % 5 == 2) kind = "bomb";
                // The bubble the shot lands under is a bomb: the chain starts there.
                if (row == rows - 2 && col == COLS / 2) kind = "bomb";
                grid.AddBubble(nextId++, row, col, kind, false);
            }
        }
        // The last row is free: the shot lands in its middle.
        landing = nextId++;
        grid.AddPlaceholder(landing, rows - 1, COLS / 2);
        shot = "r";
    }
    BubbleGrid grid;
    int nextId = 1;
    int landing = BubbleGrid::NO_ID;
    std::string shot;
};

void BM_HighlightNeighbors(benchmark::State& state) {
    FullBoard board;
    std::size_t size = 0;
    for (auto _ : state) {
        const std::vector<int> group = board.grid.HighlightGroup(board.landing, board.shot);
        size = group.size();
        benchmark::DoNotOptimize(group.data());
    }
    state.counters["bubbles"] = static_cast<double>(board.grid.Bubbles().size());
    state.counters["group"] = static_cast<double>(size);
}
BENCHMARK(BM_HighlightNeighbors)->Unit(benchmark::kMicrosecond);

void BM_IslandSearchAfterLargePop(benchmark::State& state) {
    FullBoard board;
    for (int col = 0; col < COLS; ++col) {
        if (const BubbleGrid::Bubble* b = board.grid.GetBubbleByRowCol(1, col)) {
            board.grid.RemoveBubble(b->id);
        }
    }
    std::size_t islands = 0;
    for (auto _ : state) {
        const std::vector<std::vector<int>> found = board.grid.FindIslands();
        islands = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["islands"] = static_cast<double>(islands);
}
BENCHMARK(BM_IslandSearchAfterLargePop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
