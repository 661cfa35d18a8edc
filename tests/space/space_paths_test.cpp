// Path geometry: lines and their intersections, segments turned into animations (timing of
// pauses, lines and arcs), the self-stepping mode, the arc direction probe, and rounding the
// corners of a dot list.
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "foundation/my_animator.h"
#include "tests/space/space_test_support.h"

namespace {

using engine::Vec3;
using Line = SpaceShooterGameBoard::Line;
using Segment = SpaceShooterGameBoard::Segment;
using SegmentList = SpaceShooterGameBoard::SegmentList;

constexpr float INF = std::numeric_limits<float>::infinity();
constexpr float PI = 3.14159265f;

TEST(SpaceLine, ConstructorsFieldsAndPoints) {
    Line diagonal({0, 0, 0}, {1, 1, 0});
    EXPECT_FLOAT_EQ(diagonal.angle, 45.0f);
    EXPECT_FLOAT_EQ(diagonal.a, 1.0f);
    EXPECT_FLOAT_EQ(diagonal.b, 0.0f);
    EXPECT_FLOAT_EQ(diagonal.Length(), std::sqrt(2.0f));

    Line vertical({2, 0, 0}, {2, 5, 0});
    EXPECT_EQ(vertical.a, -INF);
    EXPECT_EQ(vertical.b, 0.0f);
    EXPECT_FLOAT_EQ(vertical.angle, 90.0f);

    Line backwards({3, 1, 0}, {-1, 1, 0});
    EXPECT_FLOAT_EQ(backwards.angle, 180.0f);
    Line down({0, 0, 0}, {0, -2, 0});
    EXPECT_FLOAT_EQ(down.angle, -90.0f);
    EXPECT_EQ(Line({1, 1, 0}, {1, 1, 0}).angle, 0.0f);

    Line heading({0, 0, 0}, 90.0f);
    ExpectNear(heading.p2, {0, 1, 0}, 1e-6f);
    EXPECT_EQ(heading.angle, 0.0f);
    EXPECT_EQ(heading.a, -INF);
    Line heading30({1, 2, 0}, 30.0f);
    ExpectNear(heading30.p2, {1 + std::cos(PI / 6), 2 + std::sin(PI / 6), 0}, 1e-5f);
    EXPECT_FLOAT_EQ(heading30.angle, 60.0f);

    Line segment({0, 0, 0}, {10, 0, 0});
    ExpectNear(segment.GetPointInLine(4.0f), {4, 0, 0});
    ExpectNear(segment.GetPointInLine(25.0f), {10, 0, 0});
    ExpectNear(segment.GetPointInLine(-3.0f), {0, 0, 0});
    ExpectNear(segment.GetMidDot(), {5, 0, 0});
    // A line of no length has its one point, not a point that is not a number.
    Line point({3, 4, 0}, {3, 4, 0});
    ExpectNear(point.GetPointInLine(2.0f), {3, 4, 0});
}

TEST(SpaceLine, IntersectionsAndParallelLines) {
    Line vertical({2, 0, 7}, {2, 5, 3});
    Line diagonal({0, 0, 0}, {1, 1, 0});
    ExpectNear(Line::GetIntersectPoint(vertical, diagonal), {2, 2, 3});
    ExpectNear(Line::GetIntersectPoint(diagonal, vertical), {2, 2, 0});
    ExpectNear(Line::GetIntersectPoint(diagonal, Line({0, 4, 0}, {4, 0, 0})), {2, 2, 0});

    const Vec3 none(-INF, -INF, -INF);
    EXPECT_EQ(Line::GetIntersectPoint(diagonal, Line({0, 3, 0}, {1, 4, 0})), none);
    // Opposite directions are parallel too.
    EXPECT_EQ(Line::GetIntersectPoint(diagonal, Line({5, 0, 0}, {4, -1, 0})), none);
    EXPECT_EQ(Line::GetIntersectPoint(Line({0, 0, 0}, 90.0f), Line({3, 0, 0}, -90.0f)), none);

    // Perpendiculars through two points of a right angle meet at the arc's centre.
    const Line perp1({14, 0, 0}, 0.0f + 90.0f);
    const Line perp2({20, 6, 0}, 90.0f + 90.0f);
    ExpectNear(Line::GetIntersectPoint(perp1, perp2), {14, 6, 0}, 1e-4f);
}

// One object in the running space scene, moved by an animation engine of its own.
class SpacePathTest : public SpaceTest {
protected:
    void SetUp() override {
        SpaceTest::SetUp();
        Start(1);
        object = engine::CreateObject("Traveller");
    }

    // Steps frames until the object has no animation left; the seconds that took.
    float RunToEnd(float limitSeconds = 30.0f) {
        const float start = engine::Time::time;
        while (animator.HasAnimation(object) && engine::Time::time - start < limitSeconds) {
            Frame();
        }
        return engine::Time::time - start;
    }
    void Frame() {
        harness->StepFrames(1);
        animator.Step();
    }

    MyAnimator animator{nullptr};
    engine::SceneObject* object = nullptr;
};

TEST_F(SpacePathTest, APauseHoldsThenALineTurnsAtOnceAndMovesAtConstantSpeed) {
    object->GetTransform().SetPosition({0, 0, 0});
    SegmentList path;
    path.segments = {Segment::Delay(5.0f, 0.5f), Segment::Line(5.0f, {0, 0, 0}, {0, 10, 0})};
    path.sceneObject = object;
    path.CreateAnimation(animator);

    const float start = engine::Time::time;
    while (engine::Time::time - start < 0.45f) {
        Frame();
        ExpectNear(object->GetTransform().Position(), {0, 0, 0});
    }
    // Past the pause: facing up the line from the first moving frame, at 5 units a second.
    while (engine::Time::time - start < 0.6f) Frame();
    EXPECT_NEAR(object->GetTransform().EulerAngles().z, 90.0f, 1e-3f);
    float lastY = object->GetTransform().Position().y;
    while (engine::Time::time - start < 2.3f) {
        Frame();
        const float y = object->GetTransform().Position().y;
        EXPECT_NEAR(y - lastY, 5.0f * 0.02f, 1e-3f);
        lastY = y;
    }
    RunToEnd();
    ExpectNear(object->GetTransform().Position(), {0, 10, 0});
    EXPECT_NEAR(engine::Time::time - start, 2.5f, 0.1f);
}

TEST_F(SpacePathTest, AQuarterArcOfRadiusSixAtSpeedFiveTakesThreePiOverFiveSeconds) {
    object->GetTransform().SetPosition({6, 0, 0});
    object->GetTransform().SetEulerAngles({0, 0, 90});
    const Segment arc = Segment::Circle(5.0f, {0, 0, 0}, true, {6, 0, 0}, {0, 6, 0});
    const int id = arc.CreateAnimation(animator, object, -1);
    ASSERT_NE(animator.GetAnimById(id), nullptr);
    EXPECT_NEAR(animator.GetAnimById(id)->seconds, 3.0f * PI / 5.0f, 1e-4f);

    const float start = engine::Time::time;
    while (engine::Time::time - start < 1.8f) {
        Frame();
        EXPECT_NEAR(glm::length(object->GetTransform().Position()), 6.0f, 1e-3f);
        EXPECT_GE(object->GetTransform().Position().x, 0.0f);
    }
    EXPECT_TRUE(animator.HasAnimation(object));
    const float seconds = RunToEnd() + 1.8f;
    EXPECT_NEAR(seconds, 3.0f * PI / 5.0f, 0.06f);
    ExpectNear(object->GetTransform().Position(), {0, 6, 0});
    // The turn about the centre turns the facing with it, from up to left (the engine turns
    // one frame's worth on its first step, so the facing may run up to two frames over).
    EXPECT_NEAR(object->GetTransform().EulerAngles().z, 180.0f, 2.0f);
}

TEST_F(SpacePathTest, ArcsRunTheWayTheirFlagSays) {
    object->GetTransform().SetPosition({6, 0, 0});
    Segment::Circle(5.0f, {0, 0, 0}, false, {6, 0, 0}, {0, -6, 0})
        .CreateAnimation(animator, object, -1);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_LT(object->GetTransform().Position().y, 0.0f);
    RunToEnd();
    ExpectNear(object->GetTransform().Position(), {0, -6, 0});
}

TEST_F(SpacePathTest, ADegenerateArcOnlyTurnsAndDoesNotHoldUpTheNextSegment) {
    object->GetTransform().SetPosition({6, 0, 0});
    const int before = MyAnimator::MyAnim::globalId;
    const Segment arc = Segment::Circle(5.0f, {0, 0, 0}, true, {6, 0, 0}, {6.0f, 0.0005f, 0.0f});
    const int delay = animator.AddAnim(object, MyAnimator::ANIM_DELAY, Vec3(0.0f), 1.0f);
    EXPECT_EQ(arc.CreateAnimation(animator, object, delay), delay);
    // Only the instant turn was added, waiting on the delay.
    EXPECT_EQ(MyAnimator::MyAnim::globalId, before + 2);
    EXPECT_EQ(animator.WaitingAnims().at(delay).size(), 1u);
    EXPECT_EQ(animator.WaitingAnims().at(delay)[0]->animType, MyAnimator::ANIM_ROTATION);
    EXPECT_EQ(animator.WaitingAnims().at(delay)[0]->seconds, 0.0f);
}

TEST_F(SpacePathTest, APathStartsAtOnceAndChainsItsSegments) {
    object->GetTransform().SetPosition({0, 0, 0});
    SegmentList path;
    path.segments = {Segment::Line(10.0f, {0, 0, 0}, {6, 0, 0}),
                     Segment::Circle(10.0f, {6, 6, 0}, true, {6, 0, 0}, {12, 6, 0}),
                     Segment::Line(10.0f, {12, 6, 0}, {12, 12, 0})};
    path.sceneObject = object;
    path.CreateAnimation(animator);
    EXPECT_EQ(animator.RunningAnims().size(), 2u);  // the first line's turn and move
    const float seconds = RunToEnd();
    ExpectNear(object->GetTransform().Position(), {12, 12, 0});
    // 0.6 + 0.3 pi + 0.6 seconds, and a frame at each hand-over.
    EXPECT_NEAR(seconds, 1.2f + 0.3f * PI, 0.12f);
}

TEST_F(SpacePathTest, SelfSteppingTravelsEverySegmentToTheEnd) {
    object->GetTransform().SetPosition({0, 0, 0});
    SegmentList path;
    path.segments = {Segment::Delay(1.0f, 0.3f), Segment::Line(5.0f, {-1, -1, 0}, {6, 0, 0}),
                     Segment::Circle(5.0f, {6, 6, 0}, true, {6, 0, 0}, {12, 6, 0}),
                     Segment::Line(5.0f, {12, 6, 0}, {12, 10, 0})};
    path.sceneObject = object;

    int frames = 0;
    bool done = false;
    Vec3 afterPause(0.0f);
    while (!done && frames < 2000) {
        harness->StepFrames(1);
        done = path.Step();
        ++frames;
        if (frames == 10) afterPause = object->GetTransform().Position();
    }
    ASSERT_TRUE(done);
    ExpectNear(afterPause, {0, 0, 0});
    // The line starts from where the object stands, not from its stored start.
    EXPECT_EQ(path.segments[1].pointStart, Vec3(0, 0, 0));
    EXPECT_FLOAT_EQ(path.segments[1].totalDistance, 6.0f);
    ExpectNear(object->GetTransform().Position(), {12, 10, 0}, 1e-3f);
    EXPECT_NEAR(object->GetTransform().EulerAngles().z, 90.0f, 0.05f);
    // A list that is done stays done.
    EXPECT_TRUE(path.Step());

    // A copy starts afresh.
    const SegmentList copy = path.Copy();
    EXPECT_EQ(copy.currentSegmentNum, 0);
    EXPECT_FALSE(copy.sceneObject);
    EXPECT_EQ(copy.segments[1].totalDistance, Segment::NOT_MEASURED);
    EXPECT_EQ(copy.segments[1].pointStart, path.segments[1].pointStart);
    EXPECT_EQ(copy.segments[2].speedFactor, Segment::NOT_MEASURED);
    ExpectNear(copy.LastPosition(), {12, 10, 0});
    EXPECT_THROW(SegmentList().LastPosition(), std::out_of_range);
}

TEST_F(SpacePathTest, TheProbeTellsWhichWayAnArcRuns) {
    Board& board = GetBoard();
    // Coming from the left along y = 0 and turning up around (14, 6): counter-clockwise.
    EXPECT_TRUE(board.CheckRotationDirection({14, 6, 0}, {14, 0, 0}, {0, 0, 0}));
    // Turning down around (14, -6): clockwise.
    EXPECT_FALSE(board.CheckRotationDirection({14, -6, 0}, {14, 0, 0}, {0, 0, 0}));
    // Equal distances either way give false.
    EXPECT_FALSE(board.CheckRotationDirection({0, 0, 0}, {5, 0, 0}, {0, 0, 0}));
}

// Corners of a dot list, as BuildSegmentList rounds them.
class SpaceCornerTest : public SpaceTest {
protected:
    void SetUp() override {
        SpaceTest::SetUp();
        Start(1);
    }
    SegmentList Build(const Board::Dots& dots) {
        return GetBoard().BuildSegmentList(dots, false, 0.0f);
    }
};

TEST_F(SpaceCornerTest, ARightAngleBetweenLongLinesGetsAQuarterCircleOfRadiusSix) {
    const SegmentList left = Build({{0, 0, 0}, {20, 0, 0}, {20, 20, 0}});
    ASSERT_EQ(left.segments.size(), 3u);
    EXPECT_EQ(left.segments[0].segmentType, Board::SEGMENT_LINE);
    ExpectNear(left.segments[0].pointStart, {0, 0, 0});
    ExpectNear(left.segments[0].pointFinish, {14, 0, 0});
    const Segment& arc = left.segments[1];
    EXPECT_EQ(arc.segmentType, Board::SEGMENT_CIRCLE);
    ExpectNear(arc.circleCenter, {14, 6, 0}, 1e-3f);
    ExpectNear(arc.circleStart, {14, 0, 0});
    ExpectNear(arc.circleFinish, {20, 6, 0});
    EXPECT_TRUE(arc.directionRight);  // a left turn runs counter-clockwise
    EXPECT_EQ(arc.speed, 5.0f);
    ExpectNear(left.segments[2].pointStart, {20, 6, 0});
    ExpectNear(left.segments[2].pointFinish, {20, 20, 0});

    const SegmentList right = Build({{0, 0, 0}, {20, 0, 0}, {20, -20, 0}});
    ASSERT_EQ(right.segments.size(), 3u);
    ExpectNear(right.segments[1].circleCenter, {14, -6, 0}, 1e-3f);
    EXPECT_FALSE(right.segments[1].directionRight);
}

TEST_F(SpaceCornerTest, AShallowTurnGoesStraightToTheCornerAndAColinearDotIsPassedThrough) {
    const float c = std::cos(PI / 4) * 20.0f;
    const SegmentList shallow = Build({{0, 0, 0}, {20, 0, 0}, {20 + c, c, 0}});
    ASSERT_EQ(shallow.segments.size(), 2u);
    ExpectNear(shallow.segments[0].pointFinish, {20, 0, 0});
    ExpectNear(shallow.segments[1].pointStart, {20, 0, 0});
    ExpectNear(shallow.segments[1].pointFinish, {20 + c, c, 0});

    const SegmentList straight = Build({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    ASSERT_EQ(straight.segments.size(), 2u);
    EXPECT_EQ(straight.segments[0].segmentType, Board::SEGMENT_LINE);
    ExpectNear(straight.segments[0].pointFinish, {10, 0, 0});
    ExpectNear(straight.segments[1].pointFinish, {20, 0, 0});

    // Doubling back is parallel as well.
    const SegmentList back = Build({{0, 0, 0}, {10, 0, 0}, {2, 0, 0}});
    ASSERT_EQ(back.segments.size(), 2u);
    ExpectNear(back.segments[0].pointFinish, {10, 0, 0});
}

TEST_F(SpaceCornerTest, ShortLinesCutBackByHalfTheShorterLine) {
    // Line 1 of length 8: r = 4.
    const SegmentList shortFirst = Build({{0, 0, 0}, {8, 0, 0}, {8, 20, 0}});
    ASSERT_EQ(shortFirst.segments.size(), 3u);
    ExpectNear(shortFirst.segments[0].pointFinish, {4, 0, 0});
    ExpectNear(shortFirst.segments[1].circleFinish, {8, 4, 0});
    ExpectNear(shortFirst.segments[1].circleCenter, {4, 4, 0}, 1e-3f);
    // Line 2 of length 5: r = 2.5.
    const SegmentList shortSecond = Build({{0, 0, 0}, {20, 0, 0}, {20, 5, 0}});
    ASSERT_EQ(shortSecond.segments.size(), 3u);
    ExpectNear(shortSecond.segments[0].pointFinish, {17.5f, 0, 0});
    ExpectNear(shortSecond.segments[1].circleFinish, {20, 2.5f, 0});
    // Two corners on one short line: their cut-backs meet in the middle and no line is
    // added between them.
    const SegmentList zigzag = Build({{0, 0, 0}, {20, 0, 0}, {20, 8, 0}, {40, 8, 0}});
    ASSERT_EQ(zigzag.segments.size(), 4u);
    EXPECT_EQ(zigzag.segments[1].segmentType, Board::SEGMENT_CIRCLE);
    EXPECT_EQ(zigzag.segments[2].segmentType, Board::SEGMENT_CIRCLE);
    ExpectNear(zigzag.segments[1].circleFinish, {20, 4, 0});
    ExpectNear(zigzag.segments[2].circleStart, {20, 4, 0});
}

TEST_F(SpaceCornerTest, PathsOfRealDotListsJoinUpAndStayFinite) {
    // A repeated dot makes a line of no length; the path still has only real points.
    const Board::Dots lists[] = {
        {{9, 5, 0}, {1, 9, 0}, {3, 1, 0}, {-2, -4, 0}, {-3, 3, 0}, {3, 8, 0}},
        {{9, 2, 0}, {2, 2, 0}, {2, 2, 0}, {-3, 7, 0}, {3, 1, 0}},
    };
    for (const Board::Dots& dots : lists) {
        const SegmentList path = GetBoard().BuildSegmentList(dots, false, 0.1f);
        ASSERT_GE(path.segments.size(), 2u);
        EXPECT_EQ(path.segments[0].segmentType, Board::SEGMENT_DELAY);
        EXPECT_FLOAT_EQ(path.segments[0].delaySeconds, 0.1f);
        // Each piece begins where the one before it ended.
        Vec3 at = dots[0];
        for (std::size_t i = 1; i < path.segments.size(); ++i) {
            const Segment& s = path.segments[i];
            const bool arc = s.segmentType == Board::SEGMENT_CIRCLE;
            const Vec3 begin = arc ? s.circleStart : s.pointStart;
            const Vec3 end = arc ? s.circleFinish : s.pointFinish;
            ExpectNear(begin, at, 1e-3f);
            ASSERT_TRUE(std::isfinite(end.x) && std::isfinite(end.y)) << i;
            if (arc) {
                EXPECT_NEAR(glm::distance(s.circleCenter, s.circleStart),
                            glm::distance(s.circleCenter, s.circleFinish), 1e-3f);
            }
            at = end;
        }
        ExpectNear(path.LastPosition(), dots.back());
    }
}

}  // namespace
