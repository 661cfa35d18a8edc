// A ribbon that follows its object: it remembers where the object has been for `time`
// seconds of game time and is drawn from the object (start) back to the oldest point (end).
// A copy starts with an empty history, so copies of a moving template do not streak.
#pragma once

#include <deque>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class TrailView : public ComponentOf<TrailView> {
public:
    struct Point {
        Vec3 position;
        float birthTime;  // Time::time when recorded
    };

    // Seconds a point stays in the trail.
    float time = 0.5f;
    float startWidth = 0.2f;
    float endWidth = 0.0f;
    Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    // A new point is recorded once the object is this far from the newest one.
    float minVertexDistance = 0.05f;
    // While false no new points are recorded; old ones still fade out.
    bool emitting = true;
    int sortingOrder = 0;

    void OnFrame() override;

    // Forgets the history (after a jump, so that no streak is drawn across it).
    void Clear() { history_.points.clear(); }
    // Recorded points, oldest first.
    const std::deque<Point>& Points() const { return history_.points; }
    // What is drawn, newest first: the object's current position, then the recorded points
    // still alive; each with its fraction of the trail's time (0 at the object).
    struct DrawPoint {
        Vec3 position;
        float age01;
    };
    std::vector<DrawPoint> DrawPoints() const;
    float WidthAt(float age01) const;
    Color ColorAt(float age01) const;

private:
    // Copies start empty.
    struct History {
        History() = default;
        History(const History&) {}
        History& operator=(const History&) {
            points.clear();
            return *this;
        }
        std::deque<Point> points;
    };
    History history_;
};

}  // namespace engine
