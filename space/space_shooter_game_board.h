// The space board: measures the visible area, lays out the flyer formation in groups, sends
// each group in along a rounded path built from a dot list, sends one group at a time on a
// dive during play, launches the asteroid rain and watches for a won level. Owned by the
// controller (SpaceShooterMain), which calls Start() once and Update() every frame.
#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "engine/core/sequence.h"
#include "foundation/time_cycle.h"
#include "space/space_board_measures.h"

class MyAnimator;
class SpaceShooterMain;

namespace engine {
class SceneObject;
}

class SpaceShooterGameBoard : public SpaceBoardMeasures {
public:
    static constexpr int SEGMENT_LINE = 1;
    static constexpr int SEGMENT_CIRCLE = 2;
    static constexpr int SEGMENT_DELAY = 3;

    // A line through two points in the x-y plane.
    class Line {
    public:
        static constexpr float LENGTH_NOT_COMPUTED = std::numeric_limits<float>::lowest();

        // `angle` is the signed angle from +x to p2 - p1.
        Line(engine::Vec3 p1, engine::Vec3 p2);
        // Through p1 heading `angle` degrees from +x; p2 lies one unit along the heading and
        // the stored `angle` is 90 - angle (what the intersection's parallel test compares).
        Line(engine::Vec3 p1, float angle);

        void CalcAB();
        float Length();
        // The point `len` from p1 toward p2, kept on the segment.
        engine::Vec3 GetPointInLine(float len);
        engine::Vec3 GetMidDot();
        // (-inf, -inf, -inf) for lines taken as parallel.
        static engine::Vec3 GetIntersectPoint(const Line& line1, const Line& line2);
        // Drawing aid: a run-time copy of the template "Line" from p1 to p2.
        void Display(const std::string& name) const;

        engine::Vec3 p1;
        float angle = 0.0f;
        engine::Vec3 p2;
        // Slope; -inf for a vertical line (then b stays as it was).
        float a = 0.0f;
        float b = 0.0f;
        float length = LENGTH_NOT_COMPUTED;
    };

    // One piece of a path: a straight line, a circle arc or a pause.
    class Segment {
    public:
        static constexpr float NOT_MEASURED = -1.0f;

        static Segment Line(float speed, engine::Vec3 pointStart, engine::Vec3 pointFinish);
        static Segment Circle(float speed, engine::Vec3 center, bool directionRight,
                              engine::Vec3 beginPoint, engine::Vec3 endPoint);
        static Segment Delay(float speed, float delaySeconds);

        // The same piece with its self-stepping progress cleared.
        Segment Copy() const;
        float GetLineSignedAngle() const;
        // Adds this piece's animations of `obj` so that they start when `idAnim` ends;
        // returns the id the next piece must wait for.
        int CreateAnimation(MyAnimator& animator, engine::SceneObject* obj, int idAnim) const;

        // Self-stepping mode: one frame of this piece; true when it is done.
        bool Step(engine::SceneObject* obj);
        float GetSpeedFactor(const engine::Vec3& objPos);
        float GetTotalAngle(const engine::Vec3& objPos);

        int segmentType = SEGMENT_LINE;
        float speed = 0.0f;
        engine::Vec3 pointStart{-std::numeric_limits<float>::infinity()};
        engine::Vec3 pointFinish{0.0f};
        float totalDistance = NOT_MEASURED;
        engine::Vec3 circleCenter{0.0f};
        // True: the arc runs by positive angles about +z (counter-clockwise).
        bool directionRight = false;
        engine::Vec3 circleStart{0.0f};
        engine::Vec3 circleFinish{0.0f};
        float currntAngleMoved = 0.0f;
        float totalAngle = NOT_MEASURED;
        float speedFactor = NOT_MEASURED;
        float delaySeconds = 0.0f;
        float startTime = NOT_MEASURED;
        float currentTime = NOT_MEASURED;
    };

    // One path, first segment first, and the object that travels it (not owned).
    class SegmentList {
    public:
        // Chains the animations of every segment for `sceneObject`; the first starts at once.
        void CreateAnimation(MyAnimator& animator) const;
        // A deep copy of the segments, with no object and from the first segment.
        SegmentList Copy() const;
        // The end of the last segment (paths end with a line); std::out_of_range when empty.
        engine::Vec3 LastPosition() const;
        // Self-stepping mode: one frame of the path; true once every segment is done.
        bool Step();

        std::vector<Segment> segments;
        int currentSegmentNum = 0;
        engine::ObjectRef sceneObject;
    };

    // One formation slot and its flyer.
    struct Flyer {
        engine::ObjectRef sceneObject;
        // The slot on the right half of the board; a mirrored flyer sits at -pos.x.
        engine::Vec3 pos{0.0f};
        bool isMirrored = false;

        engine::Vec3 Slot() const { return isMirrored ? engine::Vec3(-pos.x, pos.y, pos.z) : pos; }
    };

    // The flyers of one half-group by name, in the order they were added.
    using FlyerMap = std::vector<std::pair<std::string, Flyer>>;

    class FlyerGroup {
    public:
        // Makes the real flyer for a slot and, when the group has a second template, its
        // mirror image.
        void AddFlyer(engine::Vec3 pos);
        // A run-time copy of a template of "Pivots/MegaFlyers" (names starting with "Mega")
        // or "Pivots/Flyers".
        engine::SceneObject* InstanciateFlyer(const std::string& flyerTypeName);
        void ScaleFlyer(engine::SceneObject* flyer);
        bool HasFlyers() const;
        // True while a flyer of either half has an animation pending or running.
        bool DuringAnimation();
        // The controller, looked up in the scene on first use when unset.
        SpaceShooterMain& Main();
        // Removes the flyer of that name from both halves; false when it was in neither.
        bool Remove(const std::string& flyerName);

        FlyerMap group;
        int id = 0;
        std::string flyerTypeName;
        FlyerMap groupMirrored;
        // Empty when the group has no mirrored half (a boss, or a single flyer template).
        std::string flyerTypeNameMirrored;
        SpaceShooterMain* main = nullptr;
    };

    class FlyerGroups {
    public:
        FlyerGroup& AddNewGroup(bool forMega);
        // Two different templates for the halves of a group; the second is empty for a boss
        // or when there is only one template.
        std::pair<std::string, std::string> randomFlyerNames(bool forMega) const;
        bool HasFlyers() const;

        // Groups are never removed, even when empty; their id is their index.
        std::vector<std::unique_ptr<FlyerGroup>> allGroups;
        SpaceShooterMain* main = nullptr;
    };

    // The start operation: measures, formation, dot lists, entries.
    void Start();
    // The per-frame operation: dives, then the won check.
    void Update();

    void CalcMeasures();
    void MakeFlyersGroups();
    void DrawLevel();
    // A timed sequence that the controller runs.
    engine::Sequence CreateAsteroids();
    void BuildFlyerEntry(FlyerMap& flyerGroup, const Dots& dots, float totalDelay);
    void MoveFlyerGroup();
    void CheckLevelWon();

    void ScaleFlyer(engine::SceneObject* flyerObject) const;
    // Removes a destroyed flyer from its group, found by the number in its name.
    void DeleteFlyer(engine::SceneObject* flyer);
    // Hides the wings at once and shows them again after a random pause of up to 1 s.
    void EnableFlyerWings(engine::SceneObject* flyer);

    // Dot lists and paths.
    void ReadAllDots();
    // Without dot lists no formation can fly in: the player is told so instead.
    bool HasNoEntryPaths() const;
    void ShowMissingEntryPaths();
    static inline const std::string MISSING_ENTRY_PATHS_MESSAGE =
        "This level cannot be played: the flight paths of the flyers are missing from the "
        "game's files. Please reinstall the game.";
    // The next path design for a group, placed and scaled for this board.
    Dots GetDots();
    SegmentList BuildSegmentList(const Dots& dots, bool withDrawing, float initialDelaySeconds);
    engine::Vec3 MakeCornerCurve(SegmentList& segmentList, Line& line1, Line& line2,
                                 engine::Vec3 lastPoint, bool withDrawing);
    bool CheckRotationDirection(engine::Vec3 circleCenter, engine::Vec3 startPosition,
                                engine::Vec3 distancePoint);

    // The flyer name for the n-th flyer of a half: "G3-F4-T-Real".
    static std::string FlyerName(int groupId, int number, const std::string& templateName,
                                 bool mirrored);

    SpaceShooterMain* main = nullptr;
    int rows = 5;
    int cols = 8;
    std::unique_ptr<FlyerGroups> flyerGroups;
    // Not created on asteroid levels.
    // Asteroids sent so far on an asteroid level.
    int asteroidsLaunched = 0;
    std::optional<std::vector<Dots>> allDots;
    engine::ObjectRef rotationDirectionChecker;
    std::optional<TimeCycle> timeCycleMoveFlyers;
    std::optional<TimeCycle> timeCycleCheckNoMoreFlyers;
    int currentFlyerGroupToMove = 0;

    static inline const std::string CURRENT_DOTS_INDEX = "CurrentDotsIndex";
};
