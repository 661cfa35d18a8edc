// Shared by the space tests: the real space scene in a fresh harness per test, started at a
// chosen level, optionally with dot lists of the test's own instead of the shipped ones. The
// ship stays out of play (it neither shoots nor can be hit) unless a test sets `shipPlays`.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "foundation/app_settings.h"
#include "foundation/utils.h"
#include "server/report_threads.h"
#include "space/space_pieces.h"
#include "space/space_scene.h"
#include "space/space_shooter_game_board.h"
#include "space/space_shooter_main.h"

class SpaceTest : public ::testing::Test {
protected:
    using Board = SpaceShooterGameBoard;

    void SetUp() override {
        Utils::ResetForTests();
        harness = std::make_unique<engine::Harness>();
        harness->GetEngine().RegisterScene(SPACE_SHOOTER_SCENE, BuildSpaceShooterScene);
    }

    void TearDown() override {
        // Level reports run on their own threads and read the settings this test's data
        // folder holds: let them finish before the folder goes.
        ReportThreads::WaitAll(std::chrono::seconds(5));
        harness.reset();
        Utils::ResetForTests();
        if (!assetsFolder_.empty()) std::filesystem::remove_all(assetsFolder_);
    }

    // Replaces the "dots" resource for the scenes this test loads.
    void UseDots(const std::string& text) {
        if (assetsFolder_.empty()) {
            assetsFolder_ = harness->GetPlatform().dataFolder + "assets/";
            std::filesystem::create_directories(assetsFolder_);
            harness->GetPlatform().assetsFolder = assetsFolder_;
        }
        std::ofstream(assetsFolder_ + "dots.txt", std::ios::binary | std::ios::trunc) << text;
    }

    // Loads the scene at `level` and runs its first frame, in which the controller starts.
    SpaceShooterMain& Start(int level, bool shouldDraw = false) {
        Utils::SetCurrentLevel(level);
        EXPECT_TRUE(harness->LoadScene(SPACE_SHOOTER_SCENE));
        SpaceShooterMain* main = SpaceShooterMain::FromScene();
        EXPECT_NE(main, nullptr);
        main->shouldDraw = shouldDraw;
        if (!shipPlays) {
            harness->Find("SpacePlayer")->GetComponent<SpacePlayer>()->stopShooting = true;
        }
        harness->StepFrames(1);
        return *main;
    }

    Board& GetBoard() { return *SpaceShooterMain::FromScene()->spaceShooterGameBoard; }
    MyAnimator& Animator() { return *SpaceShooterMain::FromScene()->myAnimator; }

    // Log lines of errors caught by the controller's guards.
    std::vector<std::string> GuardErrors() const {
        std::vector<std::string> errors;
        for (const std::string& line : harness->LogLines()) {
            if (line.find("SpaceShooterMain") != std::string::npos) errors.push_back(line);
        }
        return errors;
    }

    // Every flyer of the board, both halves of every group.
    std::vector<Board::Flyer> AllFlyers() {
        std::vector<Board::Flyer> flyers;
        for (const auto& group : GetBoard().flyerGroups->allGroups) {
            for (const auto* half : {&group->group, &group->groupMirrored}) {
                for (const auto& [name, flyer] : *half) flyers.push_back(flyer);
            }
        }
        return flyers;
    }

    std::unique_ptr<engine::Harness> harness;
    bool shipPlays = false;

private:
    std::string assetsFolder_;
};

// Vectors compared within a tolerance.
inline void ExpectNear(const engine::Vec3& actual, const engine::Vec3& expected,
                       float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A test with the ship in play, and the run-time copies it watches.
class SpacePlayingTest : public SpaceTest {
protected:
    SpacePlayingTest() { shipPlays = true; }

    SpacePlayer& Ship() { return *harness->Find("SpacePlayer")->GetComponent<SpacePlayer>(); }

    // Live children of a run-time folder ("Runtime/<name>All"), oldest first.
    std::vector<engine::SceneObject*> Live(const std::string& folder) {
        std::vector<engine::SceneObject*> live;
        engine::SceneObject* f = harness->Find("Runtime/" + folder);
        if (!f) return live;
        for (engine::Transform* child : f->GetTransform().Children()) {
            if (!child->Object().IsDestroyRequested()) live.push_back(&child->Object());
        }
        return live;
    }
};
