// Prints how often the built-in player wins each level range, for tuning the layout:
//   pillar_win_rates [tries per level]
// Not a test: it asserts nothing and takes a while.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/time.h"
#include "engine/testing/harness.h"
#include "foundation/app_settings.h"
#include "foundation/utils.h"
#include "levels/level_manager.h"
#include "pillars/hitting_ball.h"
#include "pillars/pillar_scene.h"
#include "server/report_threads.h"
#include "tests/pillars/pillar_player.h"

namespace {

bool PlayOnce(int level, std::uint32_t seed) {
    Utils::ResetForTests();
    LevelManager::ResetForTests();
    HittingBall::ballSpeed = HittingBall::BASE_SPEED;
    engine::HarnessDef def;
    def.frameSeconds = 0.04f;
    def.seed = seed;
    engine::Harness harness(def);
    harness.GetEngine().RegisterScene(Main::SCENE_NAME, BuildPillarScene);
    Utils::SetCurrentLevel(level);
    // This player has rated the game already; the offer would pause play above level 10.
    AppSettings::SetValue("RateUs", true);
    harness.LoadScene(Main::SCENE_NAME);
    harness.StepFrames(1);
    const bool won = PlayPillarLevel(harness, 600.0f) == PillarOutcome::WON;
    engine::Time::timeScale = 1.0f;
    ReportThreads::WaitAll(std::chrono::seconds(5));
    return won;
}

}  // namespace

int main(int argc, char** argv) {
    const int tries = argc > 1 ? std::atoi(argv[1]) : 3;
    const struct { int from, to; } ranges[] = {{1, 10}, {11, 30}, {31, 100}};
    for (const auto& range : ranges) {
        int won = 0;
        int played = 0;
        for (int level = range.from; level <= range.to; ++level) {
            for (int t = 0; t < tries; ++t) {
                won += PlayOnce(level, 7919u * static_cast<std::uint32_t>(level) + t) ? 1 : 0;
                ++played;
            }
        }
        std::printf("levels %d-%d: won %d of %d (%.0f %%)\n", range.from, range.to, won, played,
                    100.0 * won / played);
        std::fflush(stdout);
    }
    return 0;
}
