/*
 * Casts a ray from the aiming object, reflects it once off what it meets and draws the path as a
 * line, anew each frame. OnFrame passes the points from Trace to the line view, and leaves the
 * line alone when Trace returns none. The points share the start's height, so the guide stays
 * level whatever the hit heights are.
 */
#include "pillars/beam.h"

#include "engine/core/scene_object.h"
#include "engine/physics/physics.h"
#include "engine/render/line_view.h"

using engine::Vec3;

namespace {

Vec3 Flat(Vec3 v, float y) { return {v.x, y, v.z}; }

// A vector of almost no length comes back unchanged instead of being divided by nearly zero, so
// the result is not always a unit vector.
Vec3 Normalized(Vec3 v) {
    const float length = glm::length(v);
    return length > 1e-6f ? v / length : v;
}

}  // namespace

void Beam::OnFrame() {
    engine::LineView* view = line.Get();
    if (!view) return;
    std::vector<Vec3> points = Trace();
    if (!points.empty()) view->SetPositions(std::move(points));
}

std::vector<Vec3> Beam::Trace() const {
    engine::SceneObject* start = raycast.Get();
    if (!start) return {};
    const engine::Transform& from = start->GetTransform();
    const Vec3 origin = from.Position();
    const Vec3 own = GetTransform().Position();
    const float h = origin.y;
    engine::RaycastHit first;
    if (!engine::Physics::RayCast(origin, from.Forward(), beamLength, layer, first)) return {};

    std::vector<Vec3> points{{0.0f, h, 0.0f}, Flat(first.point - own, h)};
    // The balls roll flat on the board, so the reflected leg is traced flat too; it starts a
    // hair off the surface it leaves, which it must not meet again at once.
    const Vec3 toHit = first.point - own;
    const Vec3 reflected = engine::Reflect(Normalized({toHit.x, 0.0f, toHit.z}), first.normal);
    const Vec3 direction = Normalized({reflected.x, 0.0f, reflected.z});
    // The reflected leg gets what the first one left over: with a beamLength of 16 and a hit at
    // 10, it may run 6 more.
    const float rest = beamLength - first.distance;
    engine::RaycastHit second;
    if (rest > 0.0f && engine::Physics::RayCast(first.point + direction * SURFACE_OFFSET, direction,
                                                rest, layer, second)) {
        points.push_back(Flat(second.point - own, h));
        const Vec3 after = Normalized(engine::Reflect(direction, second.normal));
        // A second hit adds a short stub, at most one unit long once flattened, to show which way
        // the next bounce goes.
        const Vec3 last = second.point - own + Vec3(after.x, 0.0f, after.z);
        points.push_back(Flat(last, h));
    } else {
        const Vec3 end = first.point - own + direction * rest;
        points.push_back(Flat(end, h));
    }
    return points;
}
