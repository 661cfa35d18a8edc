// LoadLevels on a table of 1,000 levels of 25 x 19, the size the level generator makes:
// once from the level resource, once from an encoded extra-levels file (adds the decoding).
// Read the medians as ratios between runs; the absolute times depend on the machine.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/testing/harness.h"
#include "foundation/utils.h"
#include "levels/level_manager.h"

namespace {

constexpr int LEVELS = 1000;
constexpr int ROWS = 25;
constexpr int COLS = 19;

// Generated-looking levels: mostly colours, some locks, specials and empty cells.
std::string MakeLevels() {
    static const char* const codes[] = {"p", "b", "g", "r", "o",        "p", "b",  "g",  "r",
                                        "o", "-", "-", "-", "b:locker", "h", "dr", "dl", "bomb"};
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> pick(0, std::size(codes) - 1);
    std::string text;
    for (int num = 1; num <= LEVELS; ++num) {
        LevelManager::LevelDef def;
        def.Set(num, "Basic", ROWS, COLS);
        for (int row = 0; row < ROWS; ++row) {
            for (int col = row % 2 == 0 ? 1 : 0; col < COLS; ++col)
                def.cells[row][col] = codes[pick(random)];
        }
        text += def.ToString() + "\n";
    }
    return text;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void RunLoad(benchmark::State& state, bool fromExtraFile) {
    engine::Harness harness;
    Utils::ResetForTests();
    LevelManager::ResetForTests();
    const std::string folder = harness.GetPlatform().dataFolder + "resources/";
    std::filesystem::create_directories(folder);
    harness.GetPlatform().assetsFolder = folder;
    const std::string levels = MakeLevels();
    if (fromExtraFile) {
        WriteFile(folder + "Levels.txt", "");
        WriteFile(harness.GetPlatform().dataFolder + "Levels.txt", Utils::Encrypt(levels));
    } else {
        WriteFile(folder + "Levels.txt", levels);
    }

    LevelManager manager;
    for (auto _ : state) {
        manager.LoadLevels();
        benchmark::DoNotOptimize(LevelManager::GetLevelDefs());
    }
    if (manager.LevelCount() != LEVELS) state.SkipWithError("the table did not load every level");
    state.SetItemsProcessed(state.iterations() * LEVELS);

    LevelManager::ResetForTests();
    Utils::ResetForTests();
}

void BM_LoadLevels_Resource(benchmark::State& state) { RunLoad(state, false); }
void BM_LoadLevels_EncodedExtraFile(benchmark::State& state) { RunLoad(state, true); }

}  // namespace

BENCHMARK(BM_LoadLevels_Resource)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadLevels_EncodedExtraFile)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
