// Shared by the bubble scene tests: the real scene in the headless harness at a chosen frame
// rate, on a level table of our own (every level the same board), with shortcuts to land a
// shot of a kind on a cell without aiming.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bubbles/bubble_shooter_level.h"
#include "bubbles/bubble_shooter_scene.h"
#include "bubbles/shooter_path.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "foundation/utils.h"
#include "levels/level_manager.h"
#include "server/report_threads.h"

class BubbleSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Utils::ResetForTests();
        LevelManager::ResetForTests();
    }
    void TearDown() override {
        // A level start reports to the server; its thread must not outlive the settings.
        ReportThreads::WaitAll(std::chrono::seconds(5));
        harness.reset();
        LevelManager::ResetForTests();
        Utils::ResetForTests();
    }

    // Rows of a board as "row0|row1|...", cells joined by "^"; every level of the table.
    void StartLevel(const std::string& grid, int level, float fps = 60.0f, int highestWon = 0,
                    const std::function<void()>& beforeLoad = {}) {
        ReportThreads::WaitAll(std::chrono::seconds(5));
        harness.reset();
        Utils::ResetForTests();
        LevelManager::ResetForTests();
        engine::HarnessDef def;
        def.frameSeconds = 1.0f / fps;
        def.screenWidth = screenWidth;
        def.screenHeight = screenHeight;
        harness = std::make_unique<engine::Harness>(def);
        const std::string folder = harness->GetPlatform().dataFolder + "resources/";
        std::filesystem::create_directories(folder);
        std::ofstream out(folder + "Levels.txt", std::ios::binary);
        for (int num = 1; num <= std::max(level, 1); ++num) out << num << "~Basic~" << grid << "\n";
        out.close();
        harness->GetPlatform().assetsFolder = folder;
        Utils::SetCurrentLevel(level);
        Utils::SetHighiestLevelWon(highestWon);
        if (beforeLoad) beforeLoad();
        harness->GetEngine().RegisterScene(BUBBLE_SHOOTER_SCENE, BuildBubbleShooterScene);
        ASSERT_TRUE(harness->LoadScene(BUBBLE_SHOOTER_SCENE));
        harness->StepSeconds(BubbleShooterLevel::SplashSeconds(level) + 1.2f);
        ASSERT_NE(Main(), nullptr);
        ASSERT_NE(Main()->bubblesInfo, nullptr) << "the board is built after the splash";
    }

    BubbleShooterLevel* Main() { return BubbleShooterLevel::FromScene(); }
    ShooterPath* Shooter() { return Main()->shooterPath; }

    int PlaceholderAt(int row, int col) {
        const BubbleGrid::Bubble* p = Main()->bubblesInfo->GetPlaceholderByRowCol(row, col);
        EXPECT_NE(p, nullptr) << "no free cell at " << row << "," << col;
        return p ? p->id : BubbleGrid::NO_ID;
    }
    bool HasBubble(int row, int col) {
        return Main()->bubblesInfo->GetBubbleByRowCol(row, col) != nullptr;
    }
    // Resolves a shot of `kind` landing on the free cell (row, col), as the flight's end does.
    void Land(const std::string& kind, int row, int col) {
        Shooter()->shootingBubbleType = kind;
        Main()->HighlightNeighbors(PlaceholderAt(row, col));
        Shooter()->isShootingEnable = false;
        Shooter()->UpdateShotsCounter(-1);
        Main()->DeleteHighlightedBubbles();
    }
    // Live copies in a run-time folder ("FlyingLabel" for "Runtime/FlyingLabelAll").
    int LiveCopies(const std::string& pivot) {
        engine::SceneObject* folder = harness->Find("Runtime/" + pivot + "All");
        if (!folder) return 0;
        int live = 0;
        for (engine::Transform* child : folder->GetTransform().Children()) {
            if (!child->Object().IsDestroyRequested()) ++live;
        }
        return live;
    }
    bool Active(const std::string& path) {
        engine::SceneObject* object = harness->Find(path);
        return object && object->ActiveInHierarchy();
    }

    std::unique_ptr<engine::Harness> harness;
    int screenWidth = 540;
    int screenHeight = 960;
};

class BubbleTimedTest : public BubbleSceneTest, public ::testing::WithParamInterface<float> {};
