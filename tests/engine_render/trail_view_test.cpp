// Trail history: points are recorded as the object moves, thinned by the minimum distance,
// expire after the trail's time, and start empty in copies and after Clear.
#include "engine/render/trail_view.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/testing/harness.h"

using namespace engine;

namespace {

// Moves its object along +x at a fixed speed; created before the trail, so it moves first.
class Mover : public ComponentOf<Mover> {
public:
    void OnFrame() override { GetTransform().Translate({speed * Time::deltaTime, 0, 0}); }
    float speed = 1.0f;
};

class TrailTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.GetEngine().RegisterScene("Trail", [](Scene&) {
            SceneObject* object = CreateObject("Comet");
            object->AddComponent<Mover>();
            TrailView* trail = object->AddComponent<TrailView>();
            trail->time = 0.5f;
            trail->minVertexDistance = 0.05f;
        });
        ASSERT_TRUE(h.LoadScene("Trail"));
        comet = h.Find("Comet");
        trail = comet->GetComponent<TrailView>();
    }

    Harness h;  // 0.02 s frames
    SceneObject* comet = nullptr;
    TrailView* trail = nullptr;
};

TEST_F(TrailTest, RecordsMovementAndForgetsPointsOlderThanItsTime) {
    comet->GetComponent<Mover>()->speed = 5.0f;  // 0.1 units per frame: every frame records
    h.StepFrames(10);
    EXPECT_EQ(trail->Points().size(), 10u);
    EXPECT_NEAR(trail->Points().back().position.x, comet->GetTransform().Position().x, 1e-5f);

    h.StepFrames(40);  // 1 s in total; only the last 0.5 s stays
    const auto& points = trail->Points();
    ASSERT_FALSE(points.empty());
    EXPECT_LE(points.size(), 27u);
    EXPECT_GE(points.size(), 24u);
    for (const auto& p : points) EXPECT_LE(Time::time - p.birthTime, trail->time + 1e-4f);
    for (std::size_t i = 1; i < points.size(); ++i) {
        EXPECT_GT(points[i].position.x, points[i - 1].position.x);  // oldest first
    }
}

TEST_F(TrailTest, SlowMovementIsThinnedByTheMinimumDistance) {
    comet->GetComponent<Mover>()->speed = 1.0f;  // 0.02 units per frame
    h.StepFrames(25);                            // 0.5 units
    const auto& points = trail->Points();
    ASSERT_GE(points.size(), 2u);
    EXPECT_LE(points.size(), 12u);
    for (std::size_t i = 1; i < points.size(); ++i) {
        EXPECT_GE(glm::distance(points[i].position, points[i - 1].position),
                  trail->minVertexDistance - 1e-5f);
    }
}

TEST_F(TrailTest, DrawPointsRunFromTheObjectBackToTheOldestPoint) {
    comet->GetComponent<Mover>()->speed = 5.0f;
    h.StepFrames(10);
    const auto draw = trail->DrawPoints();
    ASSERT_GE(draw.size(), 2u);
    EXPECT_NEAR(draw.front().position.x, comet->GetTransform().Position().x, 1e-5f);
    EXPECT_FLOAT_EQ(draw.front().age01, 0.0f);
    for (std::size_t i = 1; i < draw.size(); ++i) {
        EXPECT_GE(draw[i].age01, draw[i - 1].age01);
        EXPECT_LE(draw[i].age01, 1.0f);
    }
    EXPECT_FLOAT_EQ(trail->WidthAt(0.0f), trail->startWidth);
    EXPECT_FLOAT_EQ(trail->WidthAt(1.0f), trail->endWidth);
}

TEST_F(TrailTest, StoppedEmittingFadesOutAndClearAndCopiesStartEmpty) {
    comet->GetComponent<Mover>()->speed = 5.0f;
    h.StepFrames(10);
    ASSERT_FALSE(trail->Points().empty());

    SceneObject* copy = Instantiate(*comet);
    EXPECT_TRUE(copy->GetComponent<TrailView>()->Points().empty());

    trail->emitting = false;
    h.StepFrames(30);  // 0.6 s: every point is older than the trail's time
    EXPECT_TRUE(trail->Points().empty());

    trail->emitting = true;
    h.StepFrames(5);
    ASSERT_FALSE(trail->Points().empty());
    trail->Clear();
    EXPECT_TRUE(trail->Points().empty());
}

}  // namespace
