// Cost of one MyAnimator::Step over 2,000 running animations (moves, scales, turns, local
// moves, parabolas), and of a step in which 2,000 chained animations finish and hand over
// to their successors. The clock is advanced by hand so that only the engine is measured.
// Read the medians as ratios between runs.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/testing/harness.h"
#include "foundation/my_animator.h"

namespace {

constexpr int ANIM_COUNT = 2000;

// The objects share one parent. The engine is used here, so the callers create their Harness
// first.
std::vector<engine::SceneObject*> MakeObjects(int count) {
    engine::SceneObject* folder = engine::CreateObject("Folder");
    std::vector<engine::SceneObject*> objects;
    for (int i = 0; i < count; ++i) objects.push_back(engine::CreateObject("O", folder));
    return objects;
}

void Step2000Running(benchmark::State& state) {
    engine::Harness h;
    const auto objects = MakeObjects(ANIM_COUNT);
    MyAnimator animator(nullptr);
    for (int i = 0; i < ANIM_COUNT; ++i) {
        // Makes the targets differ from object to object: object 5 moves to (5, 100, 0), object 8
        // to local (0, 8, 5).
        const float f = static_cast<float>(i);
        // Long enough that none finishes during the run.
        switch (i % 5) {
            case 0:
                animator.AddAnim(objects[i], MyAnimator::ANIM_POSITION, {f, 100.0f, 0.0f}, 1e6f);
                break;
            case 1:
                animator.AddAnim(objects[i], MyAnimator::ANIM_SCALE, {3.0f, 3.0f, 3.0f}, 1e6f);
                break;
            case 2:
                animator.AddAnim(objects[i], MyAnimator::ANIM_ROTATION, {0.0f, 0.0f, 180.0f}, 1e6f);
                break;
            case 3:
                animator.AddAnim(objects[i], MyAnimator::ANIM_LOCAL_POSITION, {0.0f, f, 5.0f},
                                 1e6f);
                break;
            // Remainder 4. The five cases get 400 animations each, and this one is a move that
            // becomes a parabola through the curve set on its id.
            default: {
                const int id =
                    animator.AddAnim(objects[i], MyAnimator::ANIM_POSITION, {f, 0.0f, 0.0f}, 1e6f);
                animator.SetCurve(id, MyAnimator::CURVE_Y_BASED_ON_X, 0.1f);
                break;
            }
        }
    }
    for (auto _ : state) {
        // No harness frame runs in this loop, so both clock values are set here before the
        // animator reads them.
        engine::Time::time += 0.02f;
        engine::Time::deltaTime = 0.02f;
        benchmark::DoNotOptimize(animator.Step());
    }
    // At 0.02 s a step, 1e6 s would take 50 million steps. Should any animation end all the same,
    // the load was smaller than claimed and the run is reported as an error.
    if (animator.RunningAnims().size() != ANIM_COUNT) state.SkipWithError("animations finished");
}
// With nine repetitions the median is the fifth result in order, so a few disturbed runs do not
// shift it much.
BENCHMARK(Step2000Running)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly();

void Step2000FinishingIntoChains(benchmark::State& state) {
    engine::Harness h;
    const auto objects = MakeObjects(ANIM_COUNT);
    MyAnimator animator(nullptr);
    for (auto _ : state) {
        // Adding 4,000 animations is setup and stays out of the timing.
        state.PauseTiming();
        for (int i = 0; i < ANIM_COUNT; ++i) {
            // A duration of zero lets the animation finish in the very next step. Its id is needed
            // below, so it must be added before its successor.
            const int first =
                animator.AddAnim(objects[i], MyAnimator::ANIM_LOCAL_POSITION, {1, 0, 0}, 0.0f);
            animator.AddWaitingAnim(objects[i], MyAnimator::ANIM_SCALE, {2, 2, 2}, 0.0f, first);
        }
        state.ResumeTiming();
        // Moves the clock on from the moment the animations were added, so the step sees time
        // pass.
        engine::Time::time += 0.02f;
        benchmark::DoNotOptimize(animator.Step());
        state.PauseTiming();
        // Removes what is left of the successors, so each iteration starts with an empty animator
        // and the same load.
        animator.DeleteAll();
        // The timer must run again before the iteration ends, since the next one begins by pausing
        // it.
        state.ResumeTiming();
    }
}
BENCHMARK(Step2000FinishingIntoChains)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
