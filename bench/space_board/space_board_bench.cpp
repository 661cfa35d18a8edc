// The space board at the largest formation (10 rows by 16 columns, 160 flyers; level 101, as
// level 100 itself is a boss level with the same numbers): laying out the level with every
// entry path and its animations, and one frame of the animation engine while all 160 flyers
// follow their paths. Read the medians as ratios between runs.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/time.h"
#include "engine/testing/harness.h"
#include "foundation/utils.h"
#include "server/report_threads.h"
#include "space/space_scene.h"
#include "space/space_shooter_main.h"

namespace {

constexpr int BIGGEST_FORMATION_LEVEL = 101;

struct SpaceScene {
    SpaceScene() {
        Utils::ResetForTests();
        harness.GetEngine().RegisterScene(SPACE_SHOOTER_SCENE, BuildSpaceShooterScene);
        Utils::SetCurrentLevel(BIGGEST_FORMATION_LEVEL);
    }
    ~SpaceScene() {
        // Level-start reports read the settings of this run's data folder.
        ReportThreads::WaitAll(std::chrono::seconds(5));
        Utils::ResetForTests();
    }

    // A fresh scene whose controller has not started yet.
    SpaceShooterMain& Load() {
        harness.LoadScene(SPACE_SHOOTER_SCENE);
        SpaceShooterMain* main = SpaceShooterMain::FromScene();
        main->shouldDraw = false;
        return *main;
    }

    engine::Harness harness;
};

void LayOutLevelWithAllEntries(benchmark::State& state) {
    SpaceScene scene;
    std::size_t flyers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SpaceShooterMain& main = scene.Load();
        state.ResumeTiming();
        main.Start2();
        state.PauseTiming();
        flyers = 0;
        for (const auto& group : main.spaceShooterGameBoard->flyerGroups->allGroups) {
            flyers += group->group.size() + group->groupMirrored.size();
        }
        state.ResumeTiming();
    }
    if (flyers != 160) state.SkipWithError("not the 160-flyer formation");
}
BENCHMARK(LayOutLevelWithAllEntries)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();

// Sends every group in at once, so that after a short wait all 160 flyers are on their paths.
int SendAllGroupsIn(SpaceShooterMain& main) {
    SpaceShooterGameBoard& board = *main.spaceShooterGameBoard;
    MyAnimator& animator = *main.myAnimator;
    animator.DeleteAll();
    for (const auto& group : board.flyerGroups->allGroups) {
        const auto dots = board.GetDots();
        board.BuildFlyerEntry(group->group, dots, 0.0f);
        board.BuildFlyerEntry(group->groupMirrored, SpaceBoardMeasures::MirrorDots(dots), 0.0f);
    }
    // The last of a half of 12 leaves after 2.2 s.
    for (int i = 0; i < 125; ++i) {
        engine::Time::time += 0.02f;
        engine::Time::deltaTime = 0.02f;
        animator.Step();
    }
    return static_cast<int>(animator.RunningAnims().size());
}

int FlyersOnTheirWay(SpaceShooterMain& main) {
    int moving = 0;
    for (const auto& group : main.spaceShooterGameBoard->flyerGroups->allGroups) {
        for (const auto* half : {&group->group, &group->groupMirrored}) {
            for (const auto& [name, flyer] : *half) {
                moving += main.myAnimator->HasAnimation(flyer.sceneObject.Get()) ? 1 : 0;
            }
        }
    }
    return moving;
}

void AnimatorFrameWith160FlyersOnPaths(benchmark::State& state) {
    SpaceScene scene;
    SpaceShooterMain& main = scene.Load();
    main.Start2();
    SendAllGroupsIn(main);
    MyAnimator& animator = *main.myAnimator;
    std::int64_t frames = 0;
    for (auto _ : state) {
        // Every so often, before the first flyer settles, the whole formation flies in again.
        if (++frames % 200 == 0) {
            state.PauseTiming();
            SendAllGroupsIn(main);
            if (FlyersOnTheirWay(main) != 160) state.SkipWithError("not all 160 on their paths");
            state.ResumeTiming();
        }
        engine::Time::time += 0.02f;
        engine::Time::deltaTime = 0.02f;
        benchmark::DoNotOptimize(animator.Step());
    }
    state.counters["running_anims"] = static_cast<double>(animator.RunningAnims().size());
}
BENCHMARK(AnimatorFrameWith160FlyersOnPaths)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
