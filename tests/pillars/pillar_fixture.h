// Shared by the pillar game's tests: a fresh harness (own data folder) that has loaded the
// real "SampleScene" and run its first frame, so the level's pillars stand and the first
// batch is loaded; plus helpers to reach the controller, the balls and the pillars.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/text_view.h"
#include "engine/testing/harness.h"
#include "engine/ui/label.h"
#include "foundation/app_settings.h"
#include "foundation/utils.h"
#include "levels/level_manager.h"
#include "pillars/balls.h"
#include "pillars/hitting_ball.h"
#include "pillars/main.h"
#include "pillars/pillar.h"
#include "pillars/pillar_scene.h"
#include "server/report_threads.h"

class PillarTest : public ::testing::Test {
public:
    void SetUp() override { Start(0.02f); }

    void Start(float frameSeconds, std::uint32_t seed = 12345) {
        ReleaseHarness();
        Utils::ResetForTests();
        LevelManager::ResetForTests();
        HittingBall::ballSpeed = HittingBall::BASE_SPEED;
        engine::HarnessDef def;
        def.frameSeconds = frameSeconds;
        def.seed = seed;
        harness = std::make_unique<engine::Harness>(def);
        harness->GetEngine().RegisterScene(Main::SCENE_NAME, BuildPillarScene);
        BeforeLoad();
        ASSERT_TRUE(harness->LoadScene(Main::SCENE_NAME));
        harness->StepFrames(1);
        Refresh();
    }

    void TearDown() override {
        ReleaseHarness();
        Utils::ResetForTests();
        LevelManager::ResetForTests();
        engine::Time::timeScale = 1.0f;
    }

    // Level reports run on their own threads and read the settings this test's data folder
    // holds: they finish before the folder goes.
    void ReleaseHarness() {
        ReportThreads::WaitAll(std::chrono::seconds(5));
        harness.reset();
    }

    // For fixtures that prepare the settings before the scene loads.
    virtual void BeforeLoad() {}

    void Refresh() {
        main = Main::FromScene();
        ASSERT_NE(main, nullptr);
    }

    engine::SceneObject* Find(const std::string& path) const {
        engine::SceneObject* found = harness->Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found;
    }

    std::string Text(const std::string& path) const {
        engine::SceneObject* object = Find(path);
        if (!object) return "";
        if (auto* label = object->GetComponent<engine::Label>()) return label->text;
        if (auto* view = object->GetComponent<engine::TextView>()) return view->text;
        return "";
    }

    std::vector<engine::SceneObject*> RunningBalls() const {
        std::vector<engine::SceneObject*> found;
        for (engine::Transform* child : Find("Runtime/Balls")->GetTransform().Children()) {
            if (!child->Object().IsDestroyRequested()) found.push_back(&child->Object());
        }
        return found;
    }

    int StandingCubes() const {
        int cubes = 0;
        for (Pillar* pillar : main->StandingPillars()) cubes += pillar->counter;
        return cubes;
    }

    // Every standing pillar goes whole, at once.
    void RemoveAllPillars() {
        for (Pillar* pillar : main->StandingPillars()) pillar->GotHitBySkyShooter();
    }

    static float Speed(engine::SceneObject* ball) {
        return glm::length(ball->GetComponent<engine::RigidBody>()->Velocity());
    }

    std::unique_ptr<engine::Harness> harness;
    Main* main = nullptr;
};
