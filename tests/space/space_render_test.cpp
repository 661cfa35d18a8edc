// The space scene drawn offscreen: with the drawing aids on, every path's lines and every
// corner's centre dot show where the paths run; in the formation every flyer stands out from
// the starfield. Pictures are saved next to the test's temporary files for a look by eye.
// Skipped only when no GL context can be made at all.
#include <gtest/gtest.h>

#include <algorithm>  // for std::max
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/time.h"
#include "engine/gl/renderer.h"
#include "engine/gl/window.h"
#include "engine/render/camera.h"
#include "engine/render/line_view.h"
#include "engine/render/trail_view.h"
#include "tests/space/space_test_support.h"

namespace {

using engine::Vec3;

// A few of the shipped lists, drawn to judge them by eye (raise it when they are made again).
constexpr int PATHS_TO_DRAW = 8;

struct Rgb {
    float r, g, b;
};

class SpaceRenderTest : public SpaceTest {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::gl::WindowDef def = engine::gl::DefaultWindowDef();
        def.allowOffscreen = true;
        def.vsync = false;
        window_ = engine::gl::Window::Open(def, &skipReason_).release();
        if (window_) renderer_ = engine::gl::Renderer::Create(&skipReason_).release();
    }
    static void TearDownTestSuite() {
        delete renderer_;
        delete window_;
        renderer_ = nullptr;
        window_ = nullptr;
    }
    void SetUp() override {
        if (!renderer_) GTEST_SKIP() << "no OpenGL context: " << skipReason_;
        SpaceTest::SetUp();
    }

    void Draw(const std::string& pictureName) {
        renderer_->Render(harness->GetEngine());
        ASSERT_TRUE(renderer_->ReadPixels(pixels_, width_, height_));
        const std::string path = testing::TempDir() + pictureName;
        if (renderer_->SaveScreenshot(path)) std::printf("picture: %s\n", path.c_str());
    }
    Rgb AtWorld(const Vec3& world) const {
        const Vec3 s = engine::Camera::Main()->WorldToScreenPoint(world);
        const int x = static_cast<int>(s.x);
        const int y = static_cast<int>(s.y);
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0};
        const std::size_t i =
            (static_cast<std::size_t>(height_ - 1 - y) * width_ + static_cast<std::size_t>(x)) * 4;
        return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f};
    }

    static engine::gl::Window* window_;
    static engine::gl::Renderer* renderer_;
    static std::string skipReason_;
    std::vector<std::uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
};

engine::gl::Window* SpaceRenderTest::window_ = nullptr;
engine::gl::Renderer* SpaceRenderTest::renderer_ = nullptr;
std::string SpaceRenderTest::skipReason_;

TEST_F(SpaceRenderTest, DrawingAidsShowWherePathsRunAndWhereCornersAreRounded) {
    Start(1, true);
    harness->StepSeconds(0.5f);
    Draw("space_drawing_aids.png");

    int lines = 0;
    int linesSeen = 0;
    int centres = 0;
    int centresSeen = 0;
    for (engine::Transform* folder : Utils::Find("Runtime")->GetTransform().Children()) {
        for (engine::Transform* child : folder->Children()) {
            engine::SceneObject& aid = child->Object();
            if (aid.Name().rfind("Line", 0) == 0) {
                const auto* view = aid.GetComponent<engine::LineView>();
                ASSERT_NE(view, nullptr);
                ASSERT_EQ(view->points.size(), 2u);
                const Vec3 mid = (view->points[0] + view->points[1]) * 0.5f;
                if (std::fabs(mid.x) > GetBoard().boardRect.XMax()) continue;  // off screen
                ++lines;
                const Rgb p = AtWorld(mid);
                if (p.b > p.r + 0.2f && p.g > p.r + 0.2f) ++linesSeen;
            } else if (aid.Name() == "Center") {
                const Vec3 at = aid.GetTransform().Position();
                if (std::fabs(at.x) > GetBoard().boardRect.XMax() - 0.2f ||
                    std::fabs(at.y) > GetBoard().boardRect.YMax() - 0.2f) {
                    continue;
                }
                ++centres;
                const Rgb p = AtWorld(aid.GetTransform().Position());
                if (p.r > 0.6f && p.g > 0.5f && p.b < 0.5f) ++centresSeen;
            }
        }
    }
    // Two halves of two to four groups, each path of four or more lines and arcs.
    EXPECT_GE(lines, 16);
    EXPECT_GE(centres, 8);
    // Flyers may cover a few.
    EXPECT_GE(linesSeen * 10, lines * 7) << linesSeen << " of " << lines;
    EXPECT_GE(centresSeen * 10, centres * 7) << centresSeen << " of " << centres;
}

TEST_F(SpaceRenderTest, EveryFlyerOfTheFormationStandsOutFromTheStars) {
    UseDots("0:-6,6|3,6|2,8\n1:-6,4|2,4|1,7\n");
    Start(1);
    harness->StepSeconds(24.0f);
    Draw("space_formation.png");
    for (const Board::Flyer& flyer : AllFlyers()) {
        // Facing down: a little ahead of the middle and off the centre line, where every look
        // has its body painted.
        const Rgb p = AtWorld(flyer.Slot() + Vec3(0.08f, -0.1f, 0.0f));
        EXPECT_GT(std::max({p.r, p.g, p.b}), 0.45f) << flyer.sceneObject->Name();
    }
}

TEST_F(SpaceRenderTest, ShippedPathsFlownOneAtATime) {
    for (int list = 0; list < PATHS_TO_DRAW; ++list) {
        SCOPED_TRACE("list " + std::to_string(list));
        AppSettings::SetValue(Board::CURRENT_DOTS_INDEX, std::to_string(list));
        Utils::SetCurrentLevel(1);
        ASSERT_TRUE(harness->LoadScene(SPACE_SHOOTER_SCENE));
        SpaceShooterMain* main = SpaceShooterMain::FromScene();
        main->shouldDraw = true;
        main->testSingleFlyer = true;
        // The ship's shots would bring the flyer down before its path is drawn.
        harness->Find("SpacePlayer")->GetComponent<SpacePlayer>()->stopShooting = true;
        harness->StepFrames(1);
        // The one flyer that flies leaves a trail of where it went; the others stay out of
        // the picture.
        const auto flyers = AllFlyers();
        engine::SceneObject* flyer = flyers[0].sceneObject.Get();
        for (std::size_t i = 1; i < flyers.size(); ++i) flyers[i].sceneObject->SetActive(false);
        auto* trail = flyer->AddComponent<engine::TrailView>();
        trail->time = 60.0f;
        trail->startWidth = trail->endWidth = 0.09f;
        trail->startColor = trail->endColor = {1.0f, 0.95f, 0.3f, 1.0f};
        trail->sortingOrder = 2;  // over the drawing aids
        const float start = engine::Time::time;
        while (Animator().HasAnimation(flyer) && engine::Time::time - start < 40.0f) {
            harness->StepFrames(1);
        }
        EXPECT_FALSE(Animator().HasAnimation(flyer)) << "still flying after 40 s";
        ExpectNear(flyer->GetTransform().Position(), flyers[0].Slot());
        Draw("space_path_" + std::to_string(list) + ".png");

        // The trail is drawn along the whole flight, wherever it crosses the board.
        int onBoard = 0;
        int seen = 0;
        const auto& points = trail->Points();
        for (std::size_t i = 0; i < points.size(); i += 8) {
            const Vec3 p = points[i].position;
            if (std::fabs(p.x) > GetBoard().boardRect.XMax() - 0.2f) continue;
            ++onBoard;
            const Rgb c = AtWorld(p);
            if (c.r > 0.7f && c.g > 0.6f && c.b < 0.5f) ++seen;
        }
        EXPECT_GE(onBoard, 10);
        EXPECT_GE(seen * 10, onBoard * 8) << seen << " of " << onBoard;
    }
}

}  // namespace
