// A polyline drawn as a flat ribbon that faces the camera, with a width and a colour that
// run from the first point to the last.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class LineView : public ComponentOf<LineView> {
public:
    std::vector<Vec3> points;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color endColor{1.0f, 1.0f, 1.0f, 1.0f};
    // World points, or points in the object's local frame.
    bool useWorldSpace = true;
    // Joins the last point back to the first.
    bool loop = false;
    int sortingOrder = 0;

    int PositionCount() const { return static_cast<int>(points.size()); }
    void SetPositionCount(int count) { points.resize(count > 0 ? count : 0, Vec3(0.0f)); }
    void SetPosition(int index, const Vec3& p) {
        if (index >= 0 && index < PositionCount()) points[index] = p;
    }
    void SetPositions(std::vector<Vec3> newPoints) { points = std::move(newPoints); }

    // The points in world space.
    std::vector<Vec3> WorldPoints() const;
    // Width and colour at a fraction 0..1 of the way along the line.
    float WidthAt(float t) const;
    Color ColorAt(float t) const;
};

}  // namespace engine
