// UI image helpers: native size and the geometry of partial fills. Radial fills are a fan
// from the turning point through the square's corners that the swept angle covers.
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/ui_rect.h"

namespace engine {

namespace {

// Builds the triangles of a partly filled image in 0..1 coordinates of its rectangle.
// FillTriangles limits the fill amount, answers empty and full fills at once, cuts one rectangle
// for the straight methods and reduces each radial method to a turning point and an angle range.
// AddRadial makes a fan of that range, with BoundaryPoint supplying its two ends.
constexpr float PI = 3.14159265358979f;

void AddQuad(std::vector<Vec2>& out, Vec2 min, Vec2 max) {
    const Vec2 bl = min, tl(min.x, max.y), tr = max, br(max.x, min.y);
    out.insert(out.end(), {bl, tl, tr, bl, tr, br});
}

// Where a ray from `centre` at `degrees` leaves the unit square.
Vec2 BoundaryPoint(Vec2 centre, float degrees) {
    const float radians = degrees * PI / 180.0f;
    const Vec2 d(std::cos(radians), std::sin(radians));
    float t = std::numeric_limits<float>::max();
    // In float, the cosine of 90 degrees is a tiny non-zero number. From a centre on the left
    // side, dividing by it could give t = 0 and collapse the point onto the centre, so
    // near-parallel sides are skipped.
    constexpr float EPS = 1e-6f;
    if (d.x > EPS) t = std::min(t, (1.0f - centre.x) / d.x);
    if (d.x < -EPS) t = std::min(t, -centre.x / d.x);
    if (d.y > EPS) t = std::min(t, (1.0f - centre.y) / d.y);
    if (d.y < -EPS) t = std::min(t, -centre.y / d.y);
    return glm::clamp(centre + d * t, Vec2(0.0f), Vec2(1.0f));
}

void AddRadial(std::vector<Vec2>& out, Vec2 centre, float fromDegrees, float toDegrees) {
    struct Corner {
        float angle;
        Vec2 point;
    };
    std::vector<Corner> corners;
    for (const Vec2 corner : {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)}) {
        const Vec2 d = corner - centre;
        // A turning point that is itself a corner (RADIAL_90) has no direction to that corner.
        if (glm::length(d) < 1e-6f) continue;
        // atan2 gives -180..180, while the range may start at -270; the loops shift the angle by
        // full turns into the 360 degrees from fromDegrees.
        float angle = std::atan2(d.y, d.x) * 180.0f / PI;
        while (angle < fromDegrees) angle += 360.0f;
        while (angle >= fromDegrees + 360.0f) angle -= 360.0f;
        // Strict on both ends: a corner lying exactly there already comes from BoundaryPoint.
        if (angle > fromDegrees && angle < toDegrees) corners.push_back({angle, corner});
    }
    std::sort(corners.begin(), corners.end(),
              [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
    std::vector<Vec2> rim{BoundaryPoint(centre, fromDegrees)};
    for (const Corner& corner : corners) rim.push_back(corner.point);
    rim.push_back(BoundaryPoint(centre, toDegrees));
    for (std::size_t i = 0; i + 1 < rim.size(); ++i)
        out.insert(out.end(), {centre, rim[i], rim[i + 1]});
}

}  // namespace

void Image::SetNativeSize() {
    UiRect* rect = Rect();
    if (sprite && rect) rect->SetSize({sprite->rect.z, sprite->rect.w});
}

std::vector<Vec2> Image::FillTriangles() const {
    std::vector<Vec2> out;
    // NaN is caught first because it would pass through std::clamp and fail both tests below.
    const float f = std::isnan(fillAmount) ? 0.0f : std::clamp(fillAmount, 0.0f, 1.0f);
    if (f <= 0.0f) return out;
    if (f >= 1.0f) {
        AddQuad(out, Vec2(0.0f), Vec2(1.0f));
        return out;
    }
    const int origin = fillOrigin;
    switch (fillMethod) {
        case FillMethod::HORIZONTAL:
            if (origin == 1) {
                AddQuad(out, {1.0f - f, 0.0f}, {1.0f, 1.0f});
            } else {
                AddQuad(out, {0.0f, 0.0f}, {f, 1.0f});
            }
            return out;
        case FillMethod::VERTICAL:
            if (origin == 1) {
                AddQuad(out, {0.0f, 1.0f - f}, {1.0f, 1.0f});
            } else {
                AddQuad(out, {0.0f, 0.0f}, {1.0f, f});
            }
            return out;
        default:
            break;
    }
    // Each radial method turns about a point; clockwise it starts at `start` and sweeps to
    // smaller angles, counter-clockwise it covers the same region from the other end.
    const int o = std::clamp(origin, 0, 3);
    Vec2 centre(0.5f);
    float start = 0.0f;
    float full = 360.0f;
    if (fillMethod == FillMethod::RADIAL_90) {
        static constexpr Vec2 CORNERS[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        centre = CORNERS[o];
        // Origin 0 sweeps 90 to 0 degrees, origin 1 sweeps 0 to -90, each next corner a quarter
        // turn further.
        start = 90.0f - 90.0f * static_cast<float>(o);
        full = 90.0f;
    } else if (fillMethod == FillMethod::RADIAL_180) {
        static constexpr Vec2 EDGES[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        centre = EDGES[o];
        start = 180.0f - 90.0f * static_cast<float>(o);
        full = 180.0f;
    } else {
        start = -90.0f + 90.0f * static_cast<float>(o);
    }
    const float sweep = full * f;
    if (fillClockwise) {
        // AddRadial needs rising angles, so a clockwise sweep is passed from its end: RADIAL_90 at
        // origin 0, half filled, covers 45..90, and counter-clockwise 0..45.
        AddRadial(out, centre, start - sweep, start);
    } else if (full < 360.0f) {
        AddRadial(out, centre, start - full, start - full + sweep);
    } else {
        AddRadial(out, centre, start, start + sweep);
    }
    return out;
}

}  // namespace engine
