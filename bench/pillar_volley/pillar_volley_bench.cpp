// One fixed step of the pillar game under its heaviest load: a volley of 75 balls in flight
// over a full board (11 x 8 pillars of 12 cubes, 1056 cube colliders), on the real
// "SampleScene". Each iteration lays the full board out again, sends the 75 balls off in a
// fan from the front, lets them spread for a tenth of a second and then times 100 frames of one
// fixed step each (physics step, contacts, ball rules, hits and explosions). Reported: the median
// and the 99th percentile of those steps, in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "foundation/utils.h"
#include "levels/level_manager.h"
#include "pillars/balls.h"
#include "pillars/hitting_ball.h"
#include "pillars/main.h"
#include "pillars/pillar.h"
#include "pillars/pillar_layout.h"
#include "pillars/pillar_scene.h"

namespace {

constexpr int BALLS = 75;
constexpr int TIMED_FRAMES = 100;

PillarLayout FullBoard() {
    PillarLayout layout;
    layout.columns = PillarLayout::MAX_COLUMNS;
    layout.depth = PillarLayout::MAX_DEPTH;
    int id = 1;
    for (int col = 1; col <= layout.depth; ++col) {
        for (int row = 1; row <= layout.columns; ++row) {
            PillarLayout::Cell cell{row, col, PillarDef{id++, {}}};
            for (int i = 0; i < 12; ++i) {
                cell.pillar.pillarElementDefs.push_back(
                    PillarElementDef{1, PillarLayout::CUBE_HEIGHT, PillarLayout::ColorForHeight(12),
                                     engine::colors::WHITE});
            }
            layout.cells.push_back(std::move(cell));
        }
    }
    return layout;
}

double Percentile(std::vector<double> v, double share) {
    const std::size_t at = std::min(v.size() - 1, static_cast<std::size_t>(v.size() * share));
    std::nth_element(v.begin(), v.begin() + at, v.end());
    return v[at];
}

void BM_PillarVolleyFixedStep(benchmark::State& state) {
    Utils::ResetForTests();
    LevelManager::ResetForTests();
    engine::HarnessDef def;
    def.frameSeconds = 0.02f;  // one fixed step a frame
    engine::Harness harness(def);
    harness.GetEngine().RegisterScene(Main::SCENE_NAME, BuildPillarScene);
    const PillarLayout board = FullBoard();
    std::vector<double> steps;
    std::vector<double> atStart;
    for (auto _ : state) {
        state.PauseTiming();
        harness.LoadScene(Main::SCENE_NAME);
        harness.StepFrames(1);
        Main* main = Main::FromScene();
        for (Pillar* pillar : main->StandingPillars()) engine::Destroy(&pillar->Object());
        harness.StepFrames(1);
        main->LayOutPillars(board, 1);
        engine::SceneObject* shooter = harness.Find("Shooter");
        for (int i = 0; i < BALLS; ++i) {
            const float angle = -70.0f + 140.0f * static_cast<float>(i) / (BALLS - 1);
            shooter->GetTransform().SetLocalEulerAngles({0.0f, angle, 0.0f});
            main->balls->CreateBall();
        }
        // The shooter follows its slider again from the next frame; the balls are off.
        harness.StepSeconds(0.1f);
        atStart.push_back(main->balls->RunningBallCount());
        state.ResumeTiming();
        for (int f = 0; f < TIMED_FRAMES; ++f) {
            const auto start = std::chrono::steady_clock::now();
            harness.StepFrames(1);
            steps.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    }
    state.counters["step_median_ms"] = Percentile(steps, 0.5);
    state.counters["step_p99_ms"] = Percentile(steps, 0.99);
    state.counters["balls_at_start"] = Percentile(atStart, 0.0);
    Main* main = Main::FromScene();
    state.counters["balls_at_end"] = main ? main->balls->RunningBallCount() : 0;
}

BENCHMARK(BM_PillarVolleyFixedStep)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
