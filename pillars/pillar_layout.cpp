// Level n's board from a generator seeded by n alone (so the game's random numbers never
// change a layout). Occupancy, depth and heights grow linearly up to level 100.
#include "pillars/pillar_layout.h"

#include <algorithm>
#include <cstdint>

namespace {

// A small generator of its own: layouts must not depend on the app's random sequence.
class LevelRandom {
public:
    explicit LevelRandom(int level)
        : state_(0x9E3779B9u ^ (static_cast<std::uint32_t>(level) * 2654435761u)) {}
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Uniform in [low, high].
    int Range(int low, int high) {
        return low + static_cast<int>(Next() % static_cast<std::uint32_t>(high - low + 1));
    }
    float Unit() { return static_cast<float>(Next() >> 8) / static_cast<float>(1u << 24); }

private:
    std::uint32_t state_;
};

// 0 at level 1, 1 from level 100 on.
float Progress(int level) { return std::clamp(static_cast<float>(level - 1) / 99.0f, 0.0f, 1.0f); }

int Lerp(int from, int to, float t) {
    return from + static_cast<int>(static_cast<float>(to - from) * t + 0.5f);
}

const engine::Color PALETTE[] = {
    {0.36f, 0.84f, 0.98f, 1.0f},  // sky
    {0.38f, 0.90f, 0.58f, 1.0f},  // mint
    {0.98f, 0.86f, 0.30f, 1.0f},  // sun
    {1.00f, 0.62f, 0.26f, 1.0f},  // orange
    {0.99f, 0.42f, 0.47f, 1.0f},  // coral
    {0.86f, 0.42f, 0.95f, 1.0f},  // orchid
    {0.54f, 0.50f, 1.00f, 1.0f},  // violet
};

}  // namespace

engine::Color PillarLayout::ColorForHeight(int cubes) {
    constexpr int COUNT = static_cast<int>(sizeof(PALETTE) / sizeof(PALETTE[0]));
    const int index = std::clamp((cubes - 1) / 2, 0, COUNT - 1);
    return PALETTE[index];
}

PillarLayout PillarLayout::ForLevel(int level) {
    level = std::max(level, 1);
    const float t = Progress(level);
    LevelRandom random(level);
    PillarLayout layout;
    layout.columns = Lerp(7, MAX_COLUMNS, std::min(1.0f, t * 3.0f));
    layout.depth = Lerp(3, MAX_DEPTH, std::min(1.0f, t * 2.0f));
    const float occupancy = 0.35f + 0.45f * t;
    const int lowest = Lerp(2, 6, t);
    const int highest = Lerp(4, 16, t);

    int id = 1;
    for (int col = 1; col <= layout.depth; ++col) {
        for (int row = 1; row <= layout.columns; ++row) {
            if (random.Unit() >= occupancy) continue;
            // Pillars farther back stand a little taller.
            const int back = (layout.depth - col) * (highest - lowest) / (2 * layout.depth);
            const int cubes = std::min(highest, random.Range(lowest, highest - back) + back);
            Cell cell{row, col, PillarDef{id++, {}}};
            const engine::Color color = ColorForHeight(cubes);
            for (int i = 0; i < cubes; ++i) {
                cell.pillar.pillarElementDefs.push_back(
                    PillarElementDef{1, CUBE_HEIGHT, color, engine::colors::WHITE});
            }
            layout.cells.push_back(std::move(cell));
        }
    }
    // A level always has something to shoot at.
    if (layout.cells.empty()) {
        Cell cell{(layout.columns + 1) / 2, layout.depth, PillarDef{id, {}}};
        for (int i = 0; i < lowest; ++i) {
            cell.pillar.pillarElementDefs.push_back(
                PillarElementDef{1, CUBE_HEIGHT, ColorForHeight(lowest), engine::colors::WHITE});
        }
        layout.cells.push_back(std::move(cell));
    }
    return layout;
}

int PillarLayout::TotalCubes() const {
    int total = 0;
    for (const Cell& cell : cells) {
        for (const PillarElementDef& e : cell.pillar.pillarElementDefs) total += e.counter;
    }
    return total;
}
