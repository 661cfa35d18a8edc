// Path geometry of the space board: lines, segments and paths, and turning a dot list into a
// path whose corners are rounded by circle arcs. A path runs either as a chain of animations
// of the controller's animation engine or, stepped by its owner, on its own.
#include <algorithm>  // for std::clamp
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/line_view.h"
#include "foundation/app_settings.h"
#include "foundation/my_animator.h"
#include "foundation/utils.h"
#include "space/space_shooter_game_board.h"
#include "space/space_shooter_main.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr float PI = 3.14159265f;
constexpr float DEG2RAD = PI / 180.0f;
const Vec3 X_AXIS{1.0f, 0.0f, 0.0f};
const Vec3 Z_AXIS{0.0f, 0.0f, 1.0f};
// Marks "the lines do not meet"; test for it with IsFinite, which also catches the not-a-number
// results of a division 0 / 0.
const Vec3 NO_POINT{-std::numeric_limits<float>::infinity()};

// Corners are cut back by at most this much, and arcs wider than this are not drawn.
constexpr float MAX_CUT_BACK = 6.0f;
constexpr float MAX_ARC_RADIUS = 10.0f;
// An arc shorter than this is only a turn on the spot.
constexpr float MIN_ARC_CHORD = 0.001f;
// A self-stepping arc ends this close to its finish.
constexpr float ARC_FINISH_DISTANCE = 0.02f;
// A self-stepping arc of radius r turns 40 * speed / r degrees a second, so wide arcs turn more
// slowly: speed 5 and radius 2 give 100 degrees a second.
constexpr float ARC_DEGREES_PER_UNIT = 40.0f;

bool IsFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// ---- Line ----

SpaceShooterGameBoard::Line::Line(Vec3 p1, Vec3 p2)
    : p1(p1), angle(SignedAngle(X_AXIS, p2 - p1)), p2(p2) {
    CalcAB();
}

SpaceShooterGameBoard::Line::Line(Vec3 p1, float heading) : p1(p1), angle(90.0f - heading) {
    // The swapped angle and the swapped sine and cosine cancel out, so p2 lies one unit from p1 in
    // the direction of heading, counted from the x axis: heading 0 gives p1 + (1, 0), heading 90
    // gives p1 + (0, 1). The angle field however holds 90 - heading, unlike in the two-point
    // constructor, so compare angles just between lines built the same way.
    const double turn = static_cast<double>((90.0f - heading) * DEG2RAD);
    p2 = p1 + Vec3(static_cast<float>(std::sin(turn)), static_cast<float>(std::cos(turn)), 0.0f);
    CalcAB();
}

// Finds a and b of y = a * x + b. The points (0, 1) and (2, 5) give a = 2 and b = 1. A vertical
// line has no slope: a becomes minus infinity as a marker and b is not set, so b must not be read
// before a is checked.
void SpaceShooterGameBoard::Line::CalcAB() {
    if (p1.x == p2.x) {
        a = -std::numeric_limits<float>::infinity();
        return;
    }
    a = (p1.y - p2.y) / (p1.x - p2.x);
    b = p1.y - p1.x * a;
}

// Measured at the first call and then kept, so p1 and p2 must not change afterwards.
float SpaceShooterGameBoard::Line::Length() {
    if (length == LENGTH_NOT_COMPUTED) length = glm::distance(p1, p2);
    return length;
}

Vec3 SpaceShooterGameBoard::Line::GetPointInLine(float len) {
    // A line of no length has only the one point (0 / 0 would lose it).
    if (Length() == 0.0f) return p1;
    // Lengths outside the line end up on its nearer end point. On a line of length 12, len 3 gives
    // t = 0.25 and len 15 gives p2.
    const float t = std::clamp(len / Length(), 0.0f, 1.0f);
    return p1 + (p2 - p1) * t;
}

Vec3 SpaceShooterGameBoard::Line::GetMidDot() { return p1 + (p2 - p1) * 0.5f; }

Vec3 SpaceShooterGameBoard::Line::GetIntersectPoint(const Line& line1, const Line& line2) {
    // Equal or opposite angles mean parallel lines. The comparison is exact, so nearly parallel
    // lines get through and yield a very distant point, which the caller has to judge by its
    // distance.
    if (line1.angle == line2.angle || std::fabs(line1.angle - line2.angle) == 180.0f) {
        return NO_POINT;
    }
    const float minusInf = -std::numeric_limits<float>::infinity();
    float x = 0.0f;
    float y = 0.0f;
    // A vertical line fixes x by itself, and y then comes from the other line's equation, since
    // the vertical one has no usable b.
    if (line1.a == minusInf) {
        x = line1.p1.x;
        y = x * line2.a + line2.b;
    } else if (line2.a == minusInf) {
        x = line2.p1.x;
        y = line1.a * x + line1.b;
    } else {
        // Sets the two equations equal: y = x and y = -x + 4 give x = (4 - 0) / (1 + 1) = 2 and y
        // = 2.
        x = (line2.b - line1.b) / (line1.a - line2.a);
        y = line1.b + line1.a * x;
    }
    return {x, y, line1.p2.z};
}

void SpaceShooterGameBoard::Line::Display(const std::string& name) const {
    SceneObject* copy = Utils::InstantiateRuntimeObject("Line");
    copy->SetName(name);
    auto* view = copy->GetComponent<engine::LineView>();
    if (!view) throw std::logic_error("The \"Line\" template has no line view");
    // The end points are world coordinates, so the view must not take them relative to the copy's
    // own transform.
    view->useWorldSpace = true;
    view->SetPositions({p1, p2});
}

// ---- Segment ----

SpaceShooterGameBoard::Segment SpaceShooterGameBoard::Segment::Line(float speed, Vec3 pointStart,
                                                                    Vec3 pointFinish) {
    Segment s;
    s.segmentType = SEGMENT_LINE;
    s.speed = speed;
    s.pointStart = pointStart;
    s.pointFinish = pointFinish;
    return s;
}

SpaceShooterGameBoard::Segment SpaceShooterGameBoard::Segment::Circle(float speed, Vec3 center,
                                                                      bool directionRight,
                                                                      Vec3 beginPoint,
                                                                      Vec3 endPoint) {
    // An arc keeps its ends in circleStart and circleFinish and leaves pointStart and pointFinish
    // at their defaults, so code that reads a segment's end must look at its type first.
    Segment s;
    s.segmentType = SEGMENT_CIRCLE;
    s.speed = speed;
    s.circleCenter = center;
    s.directionRight = directionRight;
    s.circleStart = beginPoint;
    s.circleFinish = endPoint;
    return s;
}

SpaceShooterGameBoard::Segment SpaceShooterGameBoard::Segment::Delay(float speed,
                                                                     float delaySeconds) {
    Segment s;
    s.segmentType = SEGMENT_DELAY;
    s.speed = speed;
    s.delaySeconds = delaySeconds;
    return s;
}

// Takes over what describes the segment but none of the progress that Step records, so the copy of
// a half-travelled segment starts from its beginning. A new describing field has to be added here
// too.
SpaceShooterGameBoard::Segment SpaceShooterGameBoard::Segment::Copy() const {
    Segment s;
    s.segmentType = segmentType;
    s.speed = speed;
    s.pointStart = pointStart;
    s.pointFinish = pointFinish;
    s.circleCenter = circleCenter;
    s.directionRight = directionRight;
    s.circleStart = circleStart;
    s.circleFinish = circleFinish;
    s.delaySeconds = delaySeconds;
    return s;
}

float SpaceShooterGameBoard::Segment::GetLineSignedAngle() const {
    return SignedAngle(X_AXIS, pointFinish - pointStart);
}

// Queues this segment behind animation idAnim and returns the id that the next segment has to wait
// for; this is how a path becomes a chain.
int SpaceShooterGameBoard::Segment::CreateAnimation(MyAnimator& animator, SceneObject* obj,
                                                    int idAnim) const {
    switch (segmentType) {
        case SEGMENT_LINE: {
            const float d = glm::distance(pointStart, pointFinish);
            // The turn into the flying direction and the move wait for the same predecessor; the
            // turn takes no time, so the object faces its way from the start of the move.
            animator.AddWaitingAnim(obj, MyAnimator::ANIM_ROTATION,
                                    Vec3(0.0f, 0.0f, GetLineSignedAngle()), 0.0f, idAnim);
            const int move = animator.AddWaitingAnim(obj, MyAnimator::ANIM_POSITION, pointFinish,
                                                     d / speed, idAnim);
            // A path is made of many short moves; smoothed edges would change the flying speed at
            // each join.
            animator.SetSmoothEdges(move, false);
            return move;
        }
        case SEGMENT_CIRCLE: {
            const Vec3 fromCenter = circleStart - circleCenter;
            const Vec3 toCenter = circleFinish - circleCenter;
            if (glm::distance(circleStart, circleFinish) > MIN_ARC_CHORD) {
                const float r = glm::length(fromCenter);
                const float theta = engine::AngleBetween(fromCenter, toCenter);
                // Arc length divided by speed: r = 2 and theta = 90 give 3.14 units, which take
                // 0.63 seconds at speed 5.
                const float seconds = (2.0f * r * PI * theta / 360.0f) / speed;
                const int turn = animator.AddWaitingAnim(obj, MyAnimator::ANIM_ROTATE_AROUND,
                                                         circleFinish, seconds, idAnim);
                // The sign must match Step, where directionRight also stands for a positive turn
                // about Z_AXIS.
                animator.SetRotateAroundInfo(turn, circleCenter, Z_AXIS, directionRight ? 1 : -1);
                return turn;
            }
            animator.AddWaitingAnim(obj, MyAnimator::ANIM_ROTATION,
                                    Vec3(0.0f, 0.0f, SignedAngle(fromCenter, toCenter)), 0.0f,
                                    idAnim);
            // Returns the predecessor's id, not that of the turn, so the next segment starts
            // without waiting for the turn.
            return idAnim;
        }
        case SEGMENT_DELAY:
            return animator.AddWaitingAnim(obj, MyAnimator::ANIM_DELAY, Vec3(0.0f), delaySeconds,
                                           idAnim);
        default:
            return idAnim;
    }
}

float SpaceShooterGameBoard::Segment::GetSpeedFactor(const Vec3& objPos) {
    if (speedFactor == NOT_MEASURED) {
        // Taken from the radius at the first step and then kept, so small drifts of the object do
        // not change the turning speed on the way.
        speedFactor = ARC_DEGREES_PER_UNIT / glm::distance(objPos, circleCenter);
    }
    return speedFactor;
}

float SpaceShooterGameBoard::Segment::GetTotalAngle(const Vec3& objPos) {
    // Measured once. Measured again each frame, the angle would shrink while currntAngleMoved
    // grows, and the arc would end about halfway.
    if (totalAngle == NOT_MEASURED) {
        totalAngle = engine::AngleBetween(objPos - circleCenter, circleFinish - circleCenter);
    }
    return totalAngle;
}

// Moves the object by one frame and returns true when the segment is done. A missing object counts
// as done, so a path whose object is gone runs out instead of hanging.
bool SpaceShooterGameBoard::Segment::Step(SceneObject* obj) {
    if (!obj) return true;
    engine::Transform& t = obj->GetTransform();
    const float dt = engine::Time::deltaTime;
    switch (segmentType) {
        case SEGMENT_DELAY:
            if (startTime == NOT_MEASURED) startTime = currentTime = engine::Time::time;
            // This clock runs at speed times the frame time: a delay of 10 at speed 5 is over
            // after 2 seconds of stepping, while the animation made by CreateAnimation gets
            // delaySeconds as it is.
            currentTime += speed * dt;
            return currentTime - startTime >= delaySeconds;
        case SEGMENT_CIRCLE: {
            const float degrees = GetSpeedFactor(t.Position()) * speed * dt;
            t.RotateAround(circleCenter, Z_AXIS, directionRight ? degrees : -degrees);
            currntAngleMoved += std::fabs(degrees);
            const float total = GetTotalAngle(t.Position());
            // The distance test alone could miss the finish: at speed 5 and 60 frames a second a
            // step is about 0.06 units long and can jump over the 0.02 zone. The summed angle then
            // ends the arc.
            return glm::distance(t.Position(), circleFinish) < ARC_FINISH_DISTANCE ||
                   currntAngleMoved >= total;
        }
        case SEGMENT_LINE: {
            if (totalDistance == NOT_MEASURED) {
                // An arc may stop slightly beside its finish, so the line starts from where the
                // object really is. pointStart must be set before the heading is computed, because
                // GetLineSignedAngle reads it.
                pointStart = t.Position();
                totalDistance = glm::distance(pointStart, pointFinish);
                const Vec3 euler = t.EulerAngles();
                t.SetEulerAngles({euler.x, euler.y, GetLineSignedAngle()});
            }
            const Vec3 position = t.Position();
            const Vec3 toFinish = pointFinish - position;
            const float remaining = glm::length(toFinish);
            const float stepLength = speed * dt;
            // The last step lands exactly on pointFinish, which makes the comparison below come
            // out equal. This branch also takes a remaining distance of 0, which must not reach
            // the division.
            t.SetPosition(remaining <= stepLength ? pointFinish
                                                  : position + toFinish / remaining * stepLength);
            return glm::distance(t.Position(), pointStart) >= totalDistance;
        }
        default:
            return true;
    }
}

// ---- SegmentList ----

void SpaceShooterGameBoard::SegmentList::CreateAnimation(MyAnimator& animator) const {
    SceneObject* object = sceneObject.Get();
    if (!object) throw std::logic_error("A path without an object to travel it");
    // -1 stands for "nothing to wait for"; from then on each segment waits for the id that the one
    // before returned.
    int id = -1;
    for (const Segment& segment : segments) id = segment.CreateAnimation(animator, object, id);
}

SpaceShooterGameBoard::SegmentList SpaceShooterGameBoard::SegmentList::Copy() const {
    // The travelling object and the position in the path are not copied: give the copy its own
    // sceneObject before it is used, as CreateAnimation throws without one.
    SegmentList copy;
    copy.segments.reserve(segments.size());
    for (const Segment& segment : segments) copy.segments.push_back(segment.Copy());
    return copy;
}

Vec3 SpaceShooterGameBoard::SegmentList::LastPosition() const {
    if (segments.empty()) throw std::out_of_range("LastPosition of an empty path");
    // Just line segments fill pointFinish. Paths from BuildSegmentList end with a line, so their
    // last position is valid.
    return segments.back().pointFinish;
}

// Handles at most one segment per call. The call that completes the last segment still returns
// false; the next one returns true.
bool SpaceShooterGameBoard::SegmentList::Step() {
    if (currentSegmentNum >= static_cast<int>(segments.size())) return true;
    if (segments[static_cast<std::size_t>(currentSegmentNum)].Step(sceneObject.Get())) {
        ++currentSegmentNum;
    }
    return false;
}

// ---- Dot lists ----

void SpaceShooterGameBoard::ReadAllDots() {
    if (main->isAsteroidsLevel) return;
    allDots.emplace();
    // A missing or broken resource reads as no lists, which the board then tells the player.
    const std::optional<std::string> text = engine::Resources::LoadText("dots");
    try {
        *allDots = DotListsFromText(text.value_or(""));
    } catch (const std::exception& e) {
        Utils::Log(std::string("The space shooter's entry paths cannot be read: ") + e.what());
        allDots->clear();
    }
}

SpaceShooterGameBoard::Dots SpaceShooterGameBoard::GetDots() {
    if (main->isMegaLevel) {
        // The boss flies straight down: with the top edge at 8 it starts at 10, above the board,
        // and stops at 4.
        const float top = boardRect.YMax();
        return {Vec3(0.0f, top + 2.0f, 0.0f), Vec3(0.0f, top - 4.0f, 0.0f)};
    }
    if (!allDots || allDots->empty()) throw std::out_of_range("No dot lists to hand out");
    const int n = static_cast<int>(allDots->size());
    // A negative stored index would index before the first list.
    const int stored = AppSettings::GetValueInt(CURRENT_DOTS_INDEX, 0);
    // The remainder of a negative number is negative in C++, hence the added n: with 5 lists, -1
    // gives 4 and 7 gives 2.
    const int i = ((stored % n) + n) % n;
    // Only which path comes next: a level start does not wait for the disk over it.
    AppSettings::SetValueSoon(CURRENT_DOTS_INDEX, std::to_string((i + 1) % n));
    // This is a copy, so moving the first dot below leaves the stored list unchanged for later
    // levels.
    Dots dots = (*allDots)[static_cast<std::size_t>(i)];
    // Puts the first dot 3 units beyond the right edge, whatever x the resource gave it, so that
    // the start follows the actual board width.
    dots[0].x = boardRect.XMax() + 3.0f;
    return ScaleDots(dots);
}

// ---- Paths from dot lists ----

SpaceShooterGameBoard::SegmentList SpaceShooterGameBoard::BuildSegmentList(
    const Dots& dots, bool withDrawing, float initialDelaySeconds) {
    // Two dots make a single line; the loop below then finds no corner to round.
    if (dots.size() < 2) throw std::out_of_range("A path needs at least two dots");
    const float speed = main->flyerMovingSpeed;
    SegmentList list;
    Line line(dots[0], dots[1]);
    if (withDrawing) line.Display("Line01");
    // The delay must be the first segment, since whatever follows is chained behind it.
    if (initialDelaySeconds > 0.0f)
        list.segments.push_back(Segment::Delay(speed, initialDelaySeconds));
    if (main->isMegaLevel) {
        list.segments.push_back(Segment::Line(speed, dots[0], dots[1]));
        return list;
    }
    Vec3 last = dots[0];
    // Visits the inner dots, which are the corners: four dots give corners at 1 and 2. Meanwhile
    // last holds the point the path has reached, and line is the stretch leading into the corner.
    for (std::size_t i = 1; i + 1 < dots.size(); ++i) {
        Line line2(dots[i], dots[i + 1]);
        if (withDrawing) line2.Display("Line" + std::to_string(i) + std::to_string(i + 1));
        last = MakeCornerCurve(list, line, line2, last, withDrawing);
        line = line2;
    }
    list.segments.push_back(Segment::Line(speed, last, dots.back()));
    return list;
}

// Rounds the corner between line1 and line2: adds the straight part up to the arc and then the
// arc, and returns the point from which the path goes on.
Vec3 SpaceShooterGameBoard::MakeCornerCurve(SegmentList& segmentList, Line& line1, Line& line2,
                                            Vec3 lastPoint, bool withDrawing) {
    const float speed = main->flyerMovingSpeed;
    const float len1 = line1.Length();
    const float len2 = line2.Length();
    // The cut takes at most half of either line, so the cuts of two neighbouring corners cannot
    // overlap on the line they share. Lengths 20 and 8 give 6 first and then 4.
    float r = len1 >= 2.0f * MAX_CUT_BACK ? MAX_CUT_BACK : len1 / 2.0f;
    if (len2 < 2.0f * r) r = len2 / 2.0f;

    const Vec3 p = line1.GetPointInLine(len1 - r);
    const Vec3 q = line2.GetPointInLine(r);
    // p and q are equally far from the corner, so the perpendiculars there meet at the centre of a
    // circle that touches both lines, and the flyer enters and leaves the arc without a kink.
    const Line perp1(p, line1.angle + 90.0f);
    const Line perp2(q, line2.angle + 90.0f);
    if (withDrawing) {
        perp1.Display("Vertical1");
        perp2.Display("Vertical2");
    }
    const Vec3 center = Line::GetIntersectPoint(perp1, perp2);
    // Parallel perpendiculars (a straight run), or a circle too wide to be worth an arc. A
    // centre that is not a number (a corner with no turn to speak of) counts as no arc too.
    if (!IsFinite(center) || glm::distance(center, p) > MAX_ARC_RADIUS) {
        segmentList.segments.push_back(Segment::Line(speed, lastPoint, line1.p2));
        return line1.p2;
    }
    // If the previous arc ended exactly at p, because both corners took half of this line, a line
    // of no length is avoided.
    if (p != lastPoint) segmentList.segments.push_back(Segment::Line(speed, lastPoint, p));
    if (withDrawing) {
        SceneObject* dot = Utils::InstantiateRuntimeObject("Dot");
        dot->SetName("Center");
        dot->GetTransform().SetPosition(center);
        SceneObject* circle = Utils::InstantiateRuntimeObject("Circle");
        circle->SetName("Circle");
        circle->GetTransform().SetPosition(center);
        // Scales the drawn circle by its diameter, twice the distance from centre to p.
        circle->GetTransform().SetLocalScale(circle->GetTransform().LocalScale() * 2.0f *
                                             glm::distance(center, p));
    }
    // The start of line1 is where the flyer comes from, so the right turn is the one that leads
    // away from it.
    const bool right = CheckRotationDirection(center, p, line1.p1);
    segmentList.segments.push_back(Segment::Circle(speed, center, right, p, q));
    return q;
}

// Tries a turn of 5 degrees each way from the start and returns true if the positive one ends
// farther from distancePoint. Coming from (-5, -1) to (0, -1) around (0, 0), the positive turn
// moves on to about (0.09, -1) and wins.
bool SpaceShooterGameBoard::CheckRotationDirection(Vec3 circleCenter, Vec3 startPosition,
                                                   Vec3 distancePoint) {
    SceneObject* probe = rotationDirectionChecker.Get();
    if (!probe) throw std::logic_error("The arc direction probe is missing");
    engine::Transform& t = probe->GetTransform();
    t.SetPosition(startPosition);
    t.RotateAround(circleCenter, Z_AXIS, 5.0f);
    const float d1 = glm::distance(t.Position(), distancePoint);
    // Without going back to the start, the second turn would merely undo the first. The probe is
    // shared scratch space, so its position means nothing between calls.
    t.SetPosition(startPosition);
    t.RotateAround(circleCenter, Z_AXIS, -5.0f);
    const float d2 = glm::distance(t.Position(), distancePoint);
    return d1 > d2;
}
