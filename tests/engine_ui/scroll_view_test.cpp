// Scroll view: drags move the content, the edges hold (hard or elastic), a fling coasts, and
// the value event reports every change once, including changes made by code.
#include "engine/ui/scroll_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_rect.h"

using namespace engine;

namespace {

// A full-screen list (1920 canvas units tall) over content 4000 tall, anchored at the top:
// the content's anchored y runs from 0 (top shown) to 2080 (bottom shown).
class Scrolling : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = UiBuilder::MakeCanvas();
        view = UiBuilder::MakeScrollView(&canvas->Object(), "LevelsScreen", UiLayout::Fill(), 4000,
                                         colors::CLEAR, "AllPages");
        view->onValueChanged.AddListener([this](Vec2 p) { reports.push_back(p.y); });
        h.StepFrames(1);
        reports.clear();
    }
    float Y() const { return view->content->anchoredPosition.y; }
    // Each drag event in a frame of its own, as a finger moves.
    void DragFrames(float fromY, const std::vector<float>& ys, bool release = true) {
        h.PointerDown(270, fromY);
        h.StepFrames(1);
        for (float y : ys) {
            h.PointerDrag(270, y);
            h.StepFrames(1);
        }
        if (release) {
            h.PointerUp(270, ys.back());
            h.StepFrames(1);
        }
    }

    Harness h;
    Canvas* canvas = nullptr;
    ScrollView* view = nullptr;
    std::vector<float> reports;
};

}  // namespace

TEST_F(Scrolling, ClampedContentStopsAtItsEdgesAndReportsItsPosition) {
    view->movementType = ScrollView::MovementType::CLAMPED;
    view->inertia = false;
    // The drag begins at 115 (past the threshold); from there each pixel is two canvas units.
    DragFrames(100, {115, 415});
    EXPECT_NEAR(Y(), 600.0f, 0.01f);
    EXPECT_NEAR(view->NormalizedPosition().y, 1.0f - 600.0f / 2080.0f, 1e-4f);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NEAR(reports[0], 1.0f - 600.0f / 2080.0f, 1e-4f);

    DragFrames(100, {115, 1500});
    EXPECT_NEAR(Y(), 2080.0f, 0.01f);
    EXPECT_NEAR(view->NormalizedPosition().y, 0.0f, 1e-4f);
    DragFrames(900, {880, -2000});
    EXPECT_NEAR(Y(), 0.0f, 0.01f);
    EXPECT_NEAR(view->NormalizedPosition().y, 1.0f, 1e-4f);
    EXPECT_EQ(reports.size(), 3u);  // one per frame that moved it
}

TEST_F(Scrolling, ElasticContentGivesLessThanTheFingerPastAnEdgeAndSpringsBack) {
    DragFrames(800, {780, 480}, false);
    // Pulled 600 units past the top: the rubber band lets it go only part of the way.
    EXPECT_LT(Y(), -100.0f);
    EXPECT_GT(Y(), -600.0f);
    h.PointerUp(270, 480);
    h.StepSeconds(1.5f);
    EXPECT_NEAR(Y(), 0.0f, 0.01f);
    EXPECT_EQ(view->Velocity(), Vec2(0.0f));
    const std::size_t settled = reports.size();
    h.StepFrames(5);
    EXPECT_EQ(reports.size(), settled);  // no reports without change
}

TEST_F(Scrolling, AFlingCoastsAndSlowsToAStop) {
    DragFrames(100, {115, 135, 155, 175, 195, 215}, false);
    const float atRelease = Y();
    EXPECT_NEAR(atRelease, 200.0f, 0.01f);
    EXPECT_GT(view->Velocity().y, 0.0f);
    h.PointerUp(270, 215);
    h.StepFrames(10);
    const float coasted = Y();
    EXPECT_GT(coasted, atRelease);
    h.StepSeconds(10.0f);
    EXPECT_EQ(view->Velocity(), Vec2(0.0f));
    EXPECT_GT(Y(), coasted);
    EXPECT_LE(Y(), 2080.0f);

    // A touch stops a coasting list.
    DragFrames(100, {115, 175}, false);
    h.PointerUp(270, 175);
    h.StepFrames(1);
    h.PointerDown(270, 300);
    h.StepFrames(1);
    const float held = Y();
    h.StepFrames(5);
    EXPECT_EQ(Y(), held);
}

TEST_F(Scrolling, MovesAndGrowthByCodeAreReportedOncePerFrame) {
    view->content->anchoredPosition.y = 520.0f;
    h.StepFrames(3);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NEAR(reports[0], 1.0f - 520.0f / 2080.0f, 1e-4f);

    view->SetNormalizedPosition({0.0f, 0.5f});
    EXPECT_NEAR(Y(), 1040.0f, 0.01f);
    EXPECT_NEAR(view->NormalizedPosition().y, 0.5f, 1e-5f);

    // The level map grows the content while it is told of a scroll: the growth is reported
    // the frame after, so it can look again.
    int grown = 0;
    view->onValueChanged.AddListener([&](Vec2) {
        if (grown++ == 0) view->content->sizeDelta.y += 1000.0f;
    });
    reports.clear();
    h.StepFrames(3);
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_EQ(grown, 2);
    EXPECT_NEAR(view->content->Size().y, 5000.0f, 0.01f);
}

TEST_F(Scrolling, AViewScaledToNothingStaysQuiet) {
    view->GetTransform().SetLocalScale(Vec3(0.0f));
    h.StepFrames(3);
    view->GetTransform().SetLocalScale(Vec3(1.0f));
    h.StepFrames(3);
    EXPECT_TRUE(reports.empty());
    EXPECT_NEAR(view->NormalizedPosition().y, 1.0f, 1e-5f);
}
