// One whole headless frame of the space shooter (logic, animations, physics, particles) at its
// busiest: the 160-flyer formation of level 101 (level 100 is a boss level with the same
// numbers) all on their paths, seven guns firing every 0.1 s, three boosters and a dozen
// bombs falling, and explosions where the bullets land. Flyers are made to outlast the run
// and the ship cannot be hit, so that every frame measured is as busy as the last.
#include <benchmark/benchmark.h>

#include <chrono>
#include <limits>

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/testing/harness.h"
#include "foundation/utils.h"
#include "server/report_threads.h"
#include "space/space_pieces.h"
#include "space/space_scene.h"
#include "space/space_shooter_main.h"

namespace {

constexpr int BIGGEST_FORMATION_LEVEL = 101;

int Count(engine::Harness& h, const std::string& folder) {
    engine::SceneObject* f = h.Find("Runtime/" + folder);
    return f ? static_cast<int>(f->GetTransform().ChildCount()) : 0;
}

// Every group on its entry path at once, every flyer out of reach of death.
void SendAllGroupsIn(SpaceShooterMain& main) {
    SpaceShooterGameBoard& board = *main.spaceShooterGameBoard;
    main.myAnimator->DeleteAll();
    for (const auto& group : board.flyerGroups->allGroups) {
        const auto dots = board.GetDots();
        board.BuildFlyerEntry(group->group, dots, 0.0f);
        board.BuildFlyerEntry(group->groupMirrored, SpaceBoardMeasures::MirrorDots(dots), 0.0f);
        for (const auto* half : {&group->group, &group->groupMirrored}) {
            for (const auto& [name, flyer] : *half) {
                auto* hull = Utils::Find(*flyer.sceneObject, "Hull")->GetComponent<SpaceFlyer>();
                hull->lifeCurrent = hull->totalLife = std::numeric_limits<float>::max();
            }
        }
    }
}

void TopUpFalling(SpaceShooterMain& main, engine::Harness& h) {
    const SpaceShooterGameBoard::BoardRect& rect = main.spaceShooterGameBoard->boardRect;
    for (int i = static_cast<int>(main.CollectRunningBoosters().size()); i < 3; ++i) {
        main.CreateBooster({Utils::rand(rect.XMin(), rect.XMax()), rect.YMax(), 0.0f});
    }
    for (int i = Count(h, "FlyerBombAll"); i < 12; ++i) {
        const float x = Utils::rand(rect.XMin(), rect.XMax());
        main.CreateBomb({x, rect.YMax(), 0.0f}, {x, rect.YMin() - 0.5f, 0.0f}, 1000,
                        main.bombMovingSpeed);
    }
}

void FullFrameAtTheBusiestMomentOfLevel100(benchmark::State& state) {
    Utils::ResetForTests();
    engine::Harness harness;
    harness.GetEngine().RegisterScene(SPACE_SHOOTER_SCENE, BuildSpaceShooterScene);
    Utils::SetCurrentLevel(BIGGEST_FORMATION_LEVEL);
    harness.LoadScene(SPACE_SHOOTER_SCENE);
    SpaceShooterMain& main = *SpaceShooterMain::FromScene();
    main.shouldDraw = false;
    harness.StepFrames(2);
    engine::SceneObject* shipObject = harness.Find("SpacePlayer");
    shipObject->GetComponent<engine::Collider>()->SetEnabled(false);
    // Seven guns at the fastest rate; the ship under the middle of the formation.
    main.playerParallelGuns = 7;
    main.playerShootingRate = 0.1f;
    SendAllGroupsIn(main);
    TopUpFalling(main, harness);
    harness.StepSeconds(2.5f);

    std::int64_t frames = 0;
    for (auto _ : state) {
        if (++frames % 150 == 0) {
            state.PauseTiming();
            SendAllGroupsIn(main);
            TopUpFalling(main, harness);
            harness.StepFrames(1);
            state.ResumeTiming();
        }
        harness.StepFrames(1);
    }
    state.counters["bullets"] = Count(harness, "BulletSingleAll");
    state.counters["bombs"] = Count(harness, "FlyerBombAll");
    state.counters["finished"] = SpaceShooterMain::FromScene()->levelFinish ? 1 : 0;
    state.counters["same_scene"] = SpaceShooterMain::FromScene() == &main ? 1 : 0;
    state.counters["hit_sparks"] = Count(harness, "Explosion4All");
    state.counters["running_anims"] = static_cast<double>(main.myAnimator->RunningAnims().size());
    ReportThreads::WaitAll(std::chrono::seconds(5));
    Utils::ResetForTests();
}
BENCHMARK(FullFrameAtTheBusiestMomentOfLevel100)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
