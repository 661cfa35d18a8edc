// Trail history on the game clock: points expire after `time` seconds, new ones are recorded
// once the object has moved far enough from the newest one.
#include "engine/render/trail_view.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {

void TrailView::OnFrame() {
    const float now = Time::time;
    auto& points = history_.points;
    while (!points.empty() && now - points.front().birthTime > time) points.pop_front();
    if (!emitting) return;
    const Vec3 position = GetTransform().Position();
    if (points.empty() || glm::distance(points.back().position, position) >= minVertexDistance) {
        points.push_back({position, now});
    }
}

std::vector<TrailView::DrawPoint> TrailView::DrawPoints() const {
    std::vector<DrawPoint> out;
    const auto& points = history_.points;
    out.reserve(points.size() + 1);
    const float now = Time::time;
    const float span = std::max(time, 1e-6f);
    if (HasObject() && emitting) out.push_back({GetTransform().Position(), 0.0f});
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
        const float age = (now - it->birthTime) / span;
        if (age > 1.0f) break;
        // The head already stands where the newest point was recorded this frame.
        if (!out.empty() && glm::distance(out.back().position, it->position) < 1e-6f) continue;
        out.push_back({it->position, std::clamp(age, 0.0f, 1.0f)});
    }
    return out;
}

float TrailView::WidthAt(float age01) const {
    return glm::mix(startWidth, endWidth, std::clamp(age01, 0.0f, 1.0f));
}

Color TrailView::ColorAt(float age01) const {
    return glm::mix(startColor, endColor, std::clamp(age01, 0.0f, 1.0f));
}

}  // namespace engine
