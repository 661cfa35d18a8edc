// The built-in player wins the wall game: aiming at the densest part still standing, it gets
// 80 % of the wall down with its balls in at least four of five tries (each with its own seed
// and frame rate). Prints the share each try reached.
#include "wall/wall_auto_player.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "engine/core/object_ref.h"
#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "foundation/utils.h"
#include "wall/level_wall_bombing.h"
#include "wall/smash_it_scene.h"

namespace {

struct TryResult {
    bool completed = false;
    float share = 0.0f;  // of the wall down when the level ended
    int ballsUsed = 0;
};

TryResult PlayOneTry(std::uint32_t seed, float frameSeconds) {
    Utils::ResetForTests();
    engine::HarnessDef def;
    def.seed = seed;
    def.frameSeconds = frameSeconds;
    engine::Harness harness(def);
    harness.GetEngine().RegisterScene(LevelWallBombing::SCENE_NAME, BuildSmashItScene);
    EXPECT_TRUE(harness.LoadScene(LevelWallBombing::SCENE_NAME));
    harness.StepFrames(1);
    engine::ObjectRef firstLoad = harness.Find("LevelWallBombing");
    LevelWallBombing* level = firstLoad->GetComponent<LevelWallBombing>();
    firstLoad->AddComponent<WallAutoPlayer>();
    TryResult result;
    const int maxFrames = static_cast<int>(40.0f / frameSeconds);
    for (int frame = 0; frame < maxFrames && firstLoad; ++frame) {
        result.share = static_cast<float>(LevelWallBombing::totalBuildingCubes -
                                          LevelWallBombing::remainingBuildingCubes) /
                       static_cast<float>(LevelWallBombing::totalBuildingCubes);
        result.ballsUsed = LevelWallBombing::BALLS_PER_LEVEL - level->ballsCounter;
        harness.StepFrames(1);
    }
    result.completed = harness.LogContains("level completed");
    Utils::ResetForTests();
    return result;
}

TEST(WallAutoPlayer, GetsEightyPercentDownInAtLeastFourOfFiveTries) {
    const struct {
        std::uint32_t seed;
        float frameSeconds;
    } tries[] = {{1, 1.0f / 60.0f},
                 {2, 1.0f / 30.0f},
                 {3, 1.0f / 144.0f},
                 {4, 1.0f / 60.0f},
                 {5, 1.0f / 30.0f}};
    int wins = 0;
    for (const auto& t : tries) {
        const TryResult r = PlayOneTry(t.seed, t.frameSeconds);
        std::printf("try seed %u at %.0f fps: %s, %.1f %% down with %d balls\n", t.seed,
                    1.0f / t.frameSeconds, r.completed ? "complete" : "failed", r.share * 100.0f,
                    r.ballsUsed);
        wins += r.completed;
    }
    EXPECT_GE(wins, 4);
}

}  // namespace
