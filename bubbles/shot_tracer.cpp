// A ray that starts inside a disc does not hit that disc, as a physics ray cast would not: the
// landing search starts a little inside the bubble it met.
#include "bubbles/shot_tracer.h"

#include <cmath>

using engine::Vec2;

namespace {

constexpr float NUDGE_ALONG = 0.2f;
constexpr float NUDGE_UP = 0.05f;
constexpr float LANDING_SEARCH = 100.0f;
constexpr float MIN_DISTANCE = 1e-4f;

// Distance along a unit `direction` from `origin` to a disc's edge; negative for a miss or an
// origin inside the disc.
float RayDisc(Vec2 origin, Vec2 direction, Vec2 centre, float radius) {
    // Solves for the nearer point where the ray crosses the circle, which needs a unit direction.
    // For origin (0, 0), direction (0, 1), centre (0, 5) and radius 0.5, c is 24.75, b is -5 and
    // disc is 0.25, so the edge is met at 5 - 0.5 = 4.5.
    const Vec2 toOrigin = origin - centre;
    const float c = glm::dot(toOrigin, toOrigin) - radius * radius;
    if (c <= 0.0f) return -1.0f;
    const float b = glm::dot(toOrigin, direction);
    if (b >= 0.0f) return -1.0f;
    const float disc = b * b - c;
    if (disc < 0.0f) return -1.0f;
    return -b - std::sqrt(disc);
}

Vec2 Reflect(Vec2 direction, Vec2 normal) {
    // (0.6, 0.8) against the right wall's normal (-1, 0) becomes (-0.6, 0.8). Normalizing again
    // keeps rounding errors from growing over many bounces, since RayDisc relies on unit length.
    return glm::normalize(direction - 2.0f * glm::dot(direction, normal) * normal);
}

}  // namespace

// The grid and the landing list are kept by reference, so both must outlive the tracer; the
// measures are copied.
ShotTracer::ShotTracer(const BubbleGrid& grid, const BubbleBoardMeasures& measures, float boardY,
                       const std::vector<const BubbleGrid::Bubble*>& landing, Def def)
    : grid_(grid), measures_(measures), boardY_(boardY), landing_(landing), def_(def) {}

float ShotTracer::CeilingY() const { return measures_.upperLine + boardY_; }

Vec2 ShotTracer::CellCentre(int row, int col) const {
    const engine::Vec3 local = measures_.RowColToBubblePosition(row, col);
    return {local.x, local.y + boardY_};
}

ShotTracer::Hit ShotTracer::CastSolid(Vec2 origin, Vec2 direction, float maxDistance) const {
    Hit best;
    best.distance = maxDistance;
    const auto consider = [&](HitKind kind, float distance, Vec2 normal, int id) {
        // best.distance starts at maxDistance and shrinks with each accepted hit, so farther ones
        // drop out. Distances under MIN_DISTANCE are refused so that a ray leaving a surface does
        // not meet it again at once. On a tie the later candidate wins, which puts bubbles before
        // walls and ceiling.
        if (distance < MIN_DISTANCE || distance > best.distance) return;
        best = {kind, distance, origin + direction * distance, normal, id};
    };
    if (direction.x < 0.0f) {
        consider(HitKind::WALL, (def_.wallLeft - origin.x) / direction.x, {1.0f, 0.0f},
                 BubbleGrid::NO_ID);
    } else if (direction.x > 0.0f) {
        consider(HitKind::WALL, (def_.wallRight - origin.x) / direction.x, {-1.0f, 0.0f},
                 BubbleGrid::NO_ID);
    }
    if (direction.y > 0.0f) {
        consider(HitKind::CEILING, (CeilingY() - origin.y) / direction.y, {0.0f, -1.0f},
                 BubbleGrid::NO_ID);
    }
    const float radius = measures_.bubbleScale * 0.5f;
    for (const auto& [id, bubble] : grid_.Bubbles()) {
        const Vec2 centre = CellCentre(bubble.row, bubble.col);
        const float distance = RayDisc(origin, direction, centre, radius);
        if (distance >= 0.0f) {
            consider(HitKind::BUBBLE, distance,
                     glm::normalize(origin + direction * distance - centre), id);
        }
    }
    return best;
}

ShotTracer::Hit ShotTracer::CastPlaceholders(Vec2 origin, Vec2 direction, float maxDistance) const {
    Hit best;
    best.distance = maxDistance;
    const float radius = measures_.bubbleScale * 0.5f;
    for (const BubbleGrid::Bubble* placeholder : landing_) {
        const Vec2 centre = CellCentre(placeholder->row, placeholder->col);
        const float distance = RayDisc(origin, direction, centre, radius);
        if (distance >= MIN_DISTANCE && distance <= best.distance) {
            best = {HitKind::PLACEHOLDER,
                    distance,
                    origin + direction * distance,
                    {0.0f, 0.0f},
                    placeholder->id};
        }
    }
    return best;
}

ShotTracer::Trace ShotTracer::TracePath(Vec2 start, Vec2 direction) const {
    Trace trace;
    if (glm::length(direction) <= 0.0f) return trace;
    Vec2 from = start;
    Vec2 along = glm::normalize(direction);
    float remaining = def_.pathLength;
    trace.points.push_back(from);
    while (remaining > 0.0f) {
        const Hit hit = CastSolid(from, along, remaining);
        // The length ran out in mid-air: the points end at the last bounce and there is no
        // landing. A level shot from midway between walls at -5 and 5, with nothing in its way,
        // bounces after 5, 15, 25, 35 and 45 units and stops here with 5 of 50 left.
        if (hit.kind == HitKind::NONE) return trace;
        if (hit.kind == HitKind::WALL) {
            remaining -= hit.distance;
            trace.points.push_back(hit.point);
            along = Reflect(along, hit.normal);
            from = hit.point;
            continue;
        }
        Vec2 point = hit.point;
        trace.landingId = FindPlaceholderId(point, -along);
        trace.points.push_back(point);
        return trace;
    }
    return trace;
}

int ShotTracer::FindPlaceholderId(Vec2& point, Vec2 back) const {
    // `back` points toward the shooter, so subtracting it pushes the start 0.2 deeper into what
    // was hit. Otherwise the start could lie inside the disc of a free cell at the contact point,
    // and RayDisc would pass that cell over.
    Vec2 from = point - NUDGE_ALONG * back + Vec2(0.0f, NUDGE_UP);
    const Hit direct = CastPlaceholders(from, back, LANDING_SEARCH);
    if (direct.kind != HitKind::NONE) {
        point = direct.point;
        return direct.id;
    }
    // With no free cell straight back, go to the first solid thing and search once more along the
    // reflection, which at a wall retraces the shot's previous leg. `point` is left as it was if
    // this fails too.
    const Hit solid = CastSolid(from, back, LANDING_SEARCH);
    if (solid.kind == HitKind::NONE) return BubbleGrid::NO_ID;
    const Vec2 reflected = Reflect(back, solid.normal);
    const Hit across = CastPlaceholders(solid.point, reflected, LANDING_SEARCH);
    if (across.kind == HitKind::NONE) return BubbleGrid::NO_ID;
    point = across.point;
    return across.id;
}
