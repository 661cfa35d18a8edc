// Shared by the wall game's tests: a fresh harness (with its own data folder) that has loaded
// the real "SmashIt" scene and run its first frame, so the wall stands; plus helpers to aim
// at the pad, free cubes the way the exploding sphere does, and read the wall's state.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "foundation/app_settings.h"
#include "foundation/utils.h"
#include "wall/level_wall_bombing.h"
#include "wall/smash_it_cube.h"
#include "wall/smash_it_scene.h"

class WallTest : public ::testing::Test {
public:
    void SetUp() override { Start(0.02f); }  // one fixed step a frame

    // A fresh harness running frames of `frameSeconds`, with the scene loaded.
    void Start(float frameSeconds) {
        harness.reset();
        Utils::ResetForTests();
        engine::HarnessDef def;
        def.frameSeconds = frameSeconds;
        harness = std::make_unique<engine::Harness>(def);
        harness->GetEngine().RegisterScene(LevelWallBombing::SCENE_NAME, BuildSmashItScene);
        BeforeLoad();
        ASSERT_TRUE(harness->LoadScene(LevelWallBombing::SCENE_NAME));
        harness->StepFrames(1);
        Refresh();
    }

    void TearDown() override {
        harness.reset();
        Utils::ResetForTests();
    }

    // For fixtures that prepare the data folder before the scene loads.
    virtual void BeforeLoad() {}

    // Picks the controller and objects up again (after a reload of the scene).
    void Refresh() {
        level = Find("LevelWallBombing")->GetComponent<LevelWallBombing>();
        ASSERT_NE(level, nullptr);
    }

    engine::SceneObject* Find(const std::string& path) const {
        engine::SceneObject* found = harness->Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found;
    }

    engine::SceneObject* Cube(int row, int column) const {
        return Find("LevelWallBombing/StandArea/Cubes/Cube_r" + std::to_string(row) + "_c" +
                    std::to_string(column));
    }

    std::vector<engine::SceneObject*> Cubes() const {
        std::vector<engine::SceneObject*> cubes;
        for (engine::Transform* child :
             Find("LevelWallBombing/StandArea/Cubes")->GetTransform().Children()) {
            cubes.push_back(&child->Object());
        }
        return cubes;
    }

    // Frees the first `count` cubes (row by row) as the exploding sphere would.
    void FreeCubes(int count) {
        engine::SceneObject* sphere = Find("LevelWallBombing/StandArea/ExplodingSphere");
        int freed = 0;
        for (engine::SceneObject* cube : Cubes()) {
            if (freed == count) break;
            cube->GetComponent<SmashItCube>()->Touched(*sphere);
            ++freed;
        }
    }

    // Screen point of the aiming pad's centre, and of a point `reach` (in units of the aim's
    // full turn, -1..1) away from it.
    engine::Vec2 PadPoint(float ax = 0.0f, float ay = 0.0f) const {
        auto* rect = Find("Canvas/LevelWallBombingUI/AimTouchArea")->GetComponent<engine::UiRect>();
        return rect->LocalToScreenPoint(engine::Vec2(ax, ay) * LevelWallBombing::AIM_AREA_REACH);
    }

    std::string BallsCounterText() const {
        return Find("Canvas/LevelWallBombingUI/BallsCounter/BallsCounterText")
            ->GetComponent<engine::Label>()
            ->text;
    }

    // Live shot balls.
    int BallsInFlight() const {
        int count = 0;
        for (engine::Transform* child :
             Find("LevelWallBombing/Pivots/Balls")->GetTransform().Children()) {
            if (child->Object().ActiveInHierarchy()) ++count;
        }
        return count;
    }

    std::unique_ptr<engine::Harness> harness;
    LevelWallBombing* level = nullptr;
};
