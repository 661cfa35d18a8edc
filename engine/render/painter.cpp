/*
 * Rasterises shapes on the CPU by signed distance. Each shape passes Cover a bounding box and a
 * function that gives the coverage at a pixel centre; Cover clips the box to the texture and hands
 * covered pixels to Blend, which mixes the colour over what is there. Fill and VerticalGradient
 * skip that path and overwrite pixels, alpha included. Shapes therefore layer in call order, with
 * later ones on top.
 */
#include "engine/render/painter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Coverage of a pixel by a shape whose signed distance (negative inside) is d.
float Coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }


float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float lengthSquared = glm::dot(ab, ab);
    // Clamping t keeps the nearest point on the segment, which gives lines their round ends. A
    // segment of zero length uses t = 0 and measures the distance to a, avoiding 0 / 0.
    const float t = lengthSquared > 0.0f ? std::clamp(glm::dot(p - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + t * ab));
}
}  // namespace

void Painter::Blend(int x, int y, const Color& color, float coverage) {
    // Pixels off the texture are ignored, so callers may draw partly outside it.
    if (x < 0 || y < 0 || x >= texture_.Width() || y >= texture_.Height() || coverage <= 0.0f) return;
    const float a = std::clamp(color.a * coverage, 0.0f, 1.0f);
    const Color under = texture_.GetPixel(x, y);
    const float outAlpha = a + under.a * (1.0f - a);
    // Stored colours are not premultiplied, so the weighted sum is divided by the resulting alpha.
    // Red at alpha 0.5 over a clear pixel stays pure red at 0.5 instead of darkening. When both
    // alphas are 0 the result is clear, with no division.
    Color out = outAlpha > 0.0f ? (Color(color.r, color.g, color.b, 0) * a +
                                   Color(under.r, under.g, under.b, 0) * under.a * (1.0f - a)) /
                                      outAlpha
                                : Color(0.0f);
    out.a = outAlpha;
    texture_.SetPixel(x, y, out);
}

template <class Shade>
void Painter::Cover(Vec2 min, Vec2 max, const Color& color, Shade shade) {
    // The box grows by a pixel on each side for the soft rim, then is clamped to the texture; a
    // box wholly outside leaves an empty range.
    const int x0 = std::max(0, static_cast<int>(std::floor(min.x)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(min.y)) - 1);
    const int x1 = std::min(texture_.Width() - 1, static_cast<int>(std::ceil(max.x)) + 1);
    const int y1 = std::min(texture_.Height() - 1, static_cast<int>(std::ceil(max.y)) + 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Sampling at pixel centres makes edges on whole coordinates crisp: with a left edge
            // at 2, pixel 2 is half a pixel inside and fully covered, pixel 1 half a pixel outside
            // and untouched.
            const float c = shade(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
            if (c > 0.0f) Blend(x, y, color, c);
        }
    }
}

void Painter::Fill(const Color& color) {
    for (int y = 0; y < texture_.Height(); ++y) {
        for (int x = 0; x < texture_.Width(); ++x) texture_.SetPixel(x, y, color);
    }
}

void Painter::VerticalGradient(const Color& bottom, const Color& top) {
    // Dividing by height - 1 lets the highest row reach `top` exactly; a texture one row high gets
    // `bottom`.
    const float rows = static_cast<float>(std::max(texture_.Height() - 1, 1));
    for (int y = 0; y < texture_.Height(); ++y) {
        const Color c = glm::mix(bottom, top, static_cast<float>(y) / rows);
        for (int x = 0; x < texture_.Width(); ++x) texture_.SetPixel(x, y, c);
    }
}

void Painter::FillRect(Vec2 min, Vec2 max, const Color& color) {
    Cover(min, max, color, [&](Vec2 p) {
        const float d = std::max({min.x - p.x, p.x - max.x, min.y - p.y, p.y - max.y});
        return Coverage(d);
    });
}

void Painter::FillRoundedRect(Vec2 min, Vec2 max, float radius, const Color& color) {
    // The radius is capped at half the shorter side, so a 40 x 20 box asked for 30 gets 10 and
    // becomes a pill.
    radius = std::min({radius, (max.x - min.x) / 2, (max.y - min.y) / 2});
    const Vec2 centre = (min + max) * 0.5f;
    const Vec2 half = (max - min) * 0.5f - Vec2(radius);
    Cover(min, max, color, [&](Vec2 p) {
        // Measures from an inner box shrunk by the radius: `outside` is the distance beyond it,
        // `inside` the negative depth within it, and subtracting the radius rounds the corners.
        const Vec2 q = glm::abs(p - centre) - half;
        const float outside = glm::length(glm::max(q, Vec2(0.0f)));
        const float inside = std::min(std::max(q.x, q.y), 0.0f);
        return Coverage(outside + inside - radius);
    });
}

void Painter::FillCircle(Vec2 centre, float radius, const Color& color) {
    Cover(centre - Vec2(radius), centre + Vec2(radius), color,
          [&](Vec2 p) { return Coverage(glm::length(p - centre) - radius); });
}

void Painter::StrokeCircle(Vec2 centre, float radius, float width, const Color& color) {
    Cover(centre - Vec2(radius), centre + Vec2(radius), color, [&](Vec2 p) {
        // The band is centred on radius - width / 2: radius 10 and width 2 centre it on 9 and
        // cover 8 to 10.
        return Coverage(std::abs(glm::length(p - centre) - (radius - width / 2)) - width / 2);
    });
}

void Painter::FillEllipse(Vec2 centre, Vec2 radii, const Color& color) {
    Cover(centre - radii, centre + radii, color, [&](Vec2 p) {
        // Scales the ellipse to a unit circle, so both radii must be nonzero.
        const Vec2 q = (p - centre) / radii;
        const float k = glm::length(q);
        // Distance in pixels, approximated by the gradient of the implicit function.
        const float scale = std::min(radii.x, radii.y);
        return Coverage((k - 1.0f) * scale);
    });
}

void Painter::FillTriangle(Vec2 a, Vec2 b, Vec2 c, const Color& color) {
    const Vec2 points[3] = {a, b, c};
    FillPolygon(points, 3, color);
}

void Painter::FillPolygon(const Vec2* points, int count, const Color& color) {
    // Fewer than three points enclose nothing. The outline closes itself from the last point to
    // the first, and areas it covers twice become holes under the even-odd rule.
    if (count < 3) return;
    Vec2 min = points[0], max = points[0];
    for (int i = 1; i < count; ++i) {
        min = glm::min(min, points[i]);
        max = glm::max(max, points[i]);
    }
    Cover(min, max, color, [&](Vec2 p) {
        // Even-odd inside test, then the distance to the nearest edge for the soft rim. Only
        // an edge within a pixel can soften one: the coverage is whole beyond half a pixel,
        // so edges whose box (grown by a pixel) misses the point are skipped.
        bool inside = false;
        // If no edge is near, this large value survives and gives full coverage inside and none
        // outside.
        float nearest = 1e9f;
        for (int i = 0, j = count - 1; i < count; j = i++) {
            const Vec2 a = points[j], b = points[i];
            // The first test fails for a horizontal edge, so the division by b.y - a.y never meets
            // zero.
            if (((a.y > p.y) != (b.y > p.y)) && (p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)) {
                inside = !inside;
            }
            if (p.x < std::min(a.x, b.x) - 1.0f || p.x > std::max(a.x, b.x) + 1.0f ||
                p.y < std::min(a.y, b.y) - 1.0f || p.y > std::max(a.y, b.y) + 1.0f) {
                continue;
            }
            nearest = std::min(nearest, SegmentDistance(p, a, b));
        }
        return Coverage(inside ? -nearest : nearest);
    });
}

void Painter::Line(Vec2 from, Vec2 to, float width, const Color& color) {
    const Vec2 pad(width);
    Cover(glm::min(from, to) - pad, glm::max(from, to) + pad, color,
          [&](Vec2 p) { return Coverage(SegmentDistance(p, from, to) - width / 2); });
}

void Painter::Glow(Vec2 centre, float radius, const Color& color) {
    Cover(centre - Vec2(radius), centre + Vec2(radius), color, [&](Vec2 p) {
        // Squaring makes the glow fall quickly: halfway out the coverage is 0.25.
        const float t = 1.0f - glm::length(p - centre) / radius;
        return t > 0.0f ? t * t : 0.0f;
    });
}

}  // namespace engine
