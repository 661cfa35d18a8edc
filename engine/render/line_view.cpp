// Line points in world space and the width and colour ramps along the line.
#include "engine/render/line_view.h"

#include <algorithm>

#include "engine/core/scene_object.h"

namespace engine {

std::vector<Vec3> LineView::WorldPoints() const {
    if (useWorldSpace || !HasObject()) return points;
    std::vector<Vec3> world;
    world.reserve(points.size());
    const Transform& t = GetTransform();
    for (const Vec3& p : points) world.push_back(t.TransformPoint(p));
    return world;
}

float LineView::WidthAt(float t) const {
    return glm::mix(startWidth, endWidth, std::clamp(t, 0.0f, 1.0f));
}

Color LineView::ColorAt(float t) const {
    return glm::mix(startColor, endColor, std::clamp(t, 0.0f, 1.0f));
}

}  // namespace engine
