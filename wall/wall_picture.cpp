// Paints the wall's picture from back to front: sky, stars, sun, clouds, two mountain ranges,
// the lake with its reflections, the far shore's woods, and the dark near shores with pines,
// a cabin and reeds. Shapes are placed in 0..1 picture coordinates (u right, v up), so the
// picture looks the same at any size.
#include "wall/wall_picture.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/painter.h"
#include "engine/render/texture.h"

using engine::Color;
using engine::Vec2;

namespace {

// The first stop of SKY repeats this height as a plain number, and the ridges and shores are
// placed around it by hand, so moving the horizon means moving those too.
constexpr float HORIZON = 0.40f;

// One colour at height v. Gradient walks the stops in order, so a table must be sorted by rising
// v.
struct Stop {
    float v;
    Color color;
};

// Sky colours from the horizon up.
const Stop SKY[] = {
    {0.40f, {1.00f, 0.84f, 0.46f, 1.0f}}, {0.50f, {1.00f, 0.60f, 0.32f, 1.0f}},
    {0.62f, {0.93f, 0.36f, 0.42f, 1.0f}}, {0.76f, {0.55f, 0.18f, 0.52f, 1.0f}},
    {0.90f, {0.22f, 0.10f, 0.42f, 1.0f}}, {1.00f, {0.08f, 0.06f, 0.26f, 1.0f}},
};

// Blends the two stops around v and holds the end colours outside the table. For SKY at v = 0.45,
// t is 0.5 between the first two stops, which gives (1.00, 0.72, 0.39). `count` must be at least
// 1.
Color Gradient(const Stop* stops, int count, float v) {
    if (v <= stops[0].v) return stops[0].color;
    for (int i = 1; i < count; ++i) {
        if (v <= stops[i].v) {
            const float t = (v - stops[i - 1].v) / (stops[i].v - stops[i - 1].v);
            return glm::mix(stops[i - 1].color, stops[i].color, t);
        }
    }
    return stops[count - 1].color;
}

Color SkyAt(float v) { return Gradient(SKY, static_cast<int>(std::size(SKY)), v); }

// Turns picture coordinates into pixels for the painter. Both axes are scaled by the width, so the
// texture has to be square. All paint steps draw from the one generator, so adding, removing or
// reordering a Range call changes every random shape painted after it.
class Canvas {
public:
    Canvas(engine::Texture& texture, std::uint32_t seed)
        : painter(texture), size(static_cast<float>(texture.Width())), random(seed) {}

    Vec2 At(float u, float v) const { return {u * size, v * size}; }
    float Px(float fraction) const { return fraction * size; }
    float Range(float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    }

    void Polygon(const std::vector<Vec2>& uv, const Color& color) {
        std::vector<Vec2> points;
        points.reserve(uv.size());
        for (const Vec2& p : uv) points.push_back(At(p.x, p.y));
        painter.FillPolygon(points.data(), static_cast<int>(points.size()), color);
    }
    void Triangle(Vec2 a, Vec2 b, Vec2 c, const Color& color) {
        painter.FillTriangle(At(a.x, a.y), At(b.x, b.y), At(c.x, c.y), color);
    }

    engine::Painter painter;
    float size;
    std::mt19937 random;
};

// Sets whole rows, replacing what was there instead of blending over it. A row belongs to the
// range by its centre, with toV left out: at 1000 rows and a limit of 0.40, row 399 (v = 0.3995)
// is inside and row 400 (0.4005) is not.
void PaintRows(engine::Texture& texture, float fromV, float toV, Color (*colorAt)(float)) {
    const int n = texture.Height();
    for (int y = 0; y < n; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(n);
        if (v < fromV || v >= toV) continue;
        Color c = colorAt(v);
        c.a = 1.0f;
        for (int x = 0; x < texture.Width(); ++x) texture.SetPixel(x, y, c);
    }
}

// The lake mirrors the sky, darker and bluer toward the near shore.
Color WaterAt(float v) {
    // Meant for v from 0 to HORIZON. At v = 0.2 the depth is 0.5, so it takes the sky at 0.64 and
    // mixes in 52.5% deep water. At the horizon the share is still 25%, which keeps the water
    // apart from the sky it meets.
    const Color deepWater{0.10f, 0.10f, 0.28f, 1.0f};
    const float depth = (HORIZON - v) / HORIZON;
    return glm::mix(SkyAt(HORIZON + (HORIZON - v) * 1.2f), deepWater, 0.25f + 0.55f * depth);
}

void PaintStars(Canvas& c) {
    for (int i = 0; i < 140; ++i) {
        const float v = c.Range(0.70f, 0.995f);
        const float u = c.Range(0.0f, 1.0f);
        // Stars fade out toward the brighter sky: at v = 0.81 fade is 0.5 and alpha 0.625, and
        // from 0.92 up they are at full strength.
        const float fade = std::clamp((v - 0.70f) / 0.22f, 0.0f, 1.0f);
        c.painter.FillCircle(c.At(u, v), c.Px(c.Range(0.0012f, 0.0028f)),
                             {1.0f, 0.95f, 0.85f, 0.25f + 0.75f * fade});
    }
    // A few bright ones with a soft halo.
    for (int i = 0; i < 7; ++i) {
        const Vec2 p = c.At(c.Range(0.05f, 0.95f), c.Range(0.82f, 0.97f));
        c.painter.Glow(p, c.Px(0.018f), {1.0f, 0.9f, 1.0f, 0.6f});
        c.painter.FillCircle(p, c.Px(0.0035f), {1.0f, 1.0f, 1.0f, 1.0f});
    }
}

void PaintSun(Canvas& c) {
    // The disc reaches down to 0.355, below the horizon. The water rows painted later cut it off
    // there, so the sun seems to be setting.
    const Vec2 centre = c.At(0.5f, 0.49f);
    c.painter.Glow(centre, c.Px(0.46f), {1.0f, 0.62f, 0.30f, 0.55f});
    c.painter.Glow(centre, c.Px(0.24f), {1.0f, 0.90f, 0.55f, 0.7f});
    c.painter.FillCircle(centre, c.Px(0.135f), {1.0f, 0.93f, 0.58f, 1.0f});
    c.painter.FillCircle(centre + Vec2(0.0f, c.Px(0.02f)), c.Px(0.10f), {1.0f, 0.98f, 0.80f, 0.6f});
    // Bands cut across the lower half, thicker toward the horizon.
    for (int i = 0; i < 6; ++i) {
        // The bands are sky-coloured strips painted over the disc, so they look like gaps in it.
        // They are a little wider than the disc, to cut it from edge to edge. `thickness` is half
        // a band's height.
        const float v = 0.475f - static_cast<float>(i) * 0.018f;
        const float thickness = 0.0025f + static_cast<float>(i) * 0.0016f;
        Color band = SkyAt(v);
        band.a = 1.0f;
        c.painter.FillRect(c.At(0.34f, v - thickness), c.At(0.66f, v + thickness), band);
    }
}

void PaintClouds(Canvas& c) {
    struct Cloud {
        float u, v, rx, ry;
        Color color;
    };
    const Cloud clouds[] = {
        {0.22f, 0.665f, 0.17f, 0.016f, {1.00f, 0.62f, 0.62f, 0.75f}},
        {0.30f, 0.645f, 0.10f, 0.010f, {1.00f, 0.78f, 0.60f, 0.70f}},
        {0.76f, 0.605f, 0.21f, 0.014f, {1.00f, 0.70f, 0.55f, 0.75f}},
        {0.62f, 0.585f, 0.09f, 0.008f, {1.00f, 0.85f, 0.62f, 0.70f}},
        {0.56f, 0.745f, 0.13f, 0.012f, {0.95f, 0.50f, 0.70f, 0.65f}},
        {0.12f, 0.800f, 0.10f, 0.009f, {0.75f, 0.38f, 0.68f, 0.60f}},
        {0.86f, 0.820f, 0.12f, 0.010f, {0.70f, 0.35f, 0.66f, 0.55f}},
    };
    for (const Cloud& cloud : clouds) {
        c.painter.FillEllipse(c.At(cloud.u, cloud.v), {c.Px(cloud.rx), c.Px(cloud.ry)},
                              cloud.color);
        // A bright rim on the sun side, below.
        Color rim = cloud.color;
        // The rim takes the cloud's own colour with full red, more green and 60% of its alpha. Its
        // ellipse spans 0.05 to 0.95 of ry below the cloud's centre, so it doesn't stick out
        // underneath.
        rim.r = 1.0f;
        rim.g = std::min(1.0f, rim.g + 0.2f);
        rim.a *= 0.6f;
        c.painter.FillEllipse(c.At(cloud.u, cloud.v - cloud.ry * 0.5f),
                              {c.Px(cloud.rx * 0.8f), c.Px(cloud.ry * 0.45f)}, rim);
    }
}

// A ridge line from left to right with peaks, as a polygon closed down to the horizon.
std::vector<Vec2> Ridge(Canvas& c, const std::vector<Vec2>& peaks, float jag) {
    // `peaks` must hold at least one point and run from left to right. Each stretch between two
    // peaks becomes six points, so 12 peaks give 69 points with the last peak and the two closing
    // corners. Those corners lie outside the picture and just under the horizon, so neither the
    // sides nor a strip of sky shows.
    std::vector<Vec2> points;
    points.push_back({-0.02f, HORIZON - 0.01f});
    for (std::size_t i = 0; i + 1 < peaks.size(); ++i) {
        const Vec2 a = peaks[i];
        const Vec2 b = peaks[i + 1];
        for (int s = 0; s < 6; ++s) {
            const float t = static_cast<float>(s) / 6.0f;
            Vec2 p = glm::mix(a, b, t);
            // Only the points in between are jittered. The peaks stay exact, because the snow caps
            // and sunlit flanks are placed on the same coordinates.
            if (s > 0) p.y += c.Range(-jag, jag);
            points.push_back(p);
        }
    }
    points.push_back(peaks.back());
    points.push_back({1.02f, HORIZON - 0.01f});
    return points;
}

void PaintMountains(Canvas& c) {
    // Far range, pale with haze and snow; a valley in the middle where the sun sets.
    const std::vector<Vec2> far = {{-0.02f, 0.50f}, {0.08f, 0.585f}, {0.17f, 0.53f},
                                   {0.27f, 0.625f}, {0.36f, 0.52f},  {0.44f, 0.445f},
                                   {0.52f, 0.43f},  {0.60f, 0.46f},  {0.69f, 0.60f},
                                   {0.78f, 0.54f},  {0.88f, 0.64f},  {1.02f, 0.52f}};
    c.Polygon(Ridge(c, far, 0.006f), {0.58f, 0.30f, 0.52f, 1.0f});
    // Snow on the high peaks.
    for (const Vec2& peak : far) {
        // Lower peaks stay bare. The cap grows with height: a peak at 0.64 gets h = 0.055, and its
        // ragged lower edge reaches down to about 0.582.
        if (peak.y < 0.58f) continue;
        const float h = (peak.y - 0.54f) * 0.55f;
        c.Polygon({{peak.x - h * 0.9f, peak.y - h},
                   {peak.x - h * 0.3f, peak.y - h * 0.75f},
                   {peak.x, peak.y - h * 1.05f},
                   {peak.x + h * 0.35f, peak.y - h * 0.7f},
                   {peak.x + h * 0.9f, peak.y - h},
                   {peak.x, peak.y}},
                  {1.0f, 0.88f, 0.90f, 0.92f});
    }
    // Sunlit flanks facing the valley.
    c.Polygon({{0.27f, 0.625f}, {0.36f, 0.52f}, {0.44f, 0.445f}, {0.33f, 0.50f}},
              {1.0f, 0.62f, 0.55f, 0.35f});
    // The first three corners repeat points of `far`, so a change to those peaks has to be made
    // here as well. The near range is painted afterwards and may cover the foot of the flank.
    c.Polygon({{0.69f, 0.60f}, {0.60f, 0.46f}, {0.52f, 0.43f}, {0.64f, 0.47f}},
              {1.0f, 0.62f, 0.55f, 0.35f});

    // Near range, darker and lower.
    const std::vector<Vec2> near = {{-0.02f, 0.49f}, {0.10f, 0.525f}, {0.20f, 0.47f},
                                    {0.31f, 0.50f},  {0.40f, 0.435f}, {0.50f, 0.415f},
                                    {0.62f, 0.44f},  {0.72f, 0.51f},  {0.83f, 0.47f},
                                    {0.93f, 0.53f},  {1.02f, 0.48f}};
    c.Polygon(Ridge(c, near, 0.005f), {0.32f, 0.14f, 0.34f, 1.0f});
    // Far-shore woods along the horizon.
    for (float u = -0.01f; u < 1.01f; u += c.Range(0.006f, 0.012f)) {
        // Half a tree's width is 0.35 of its height, so a tree 0.02 high is 0.014 wide, more than
        // the widest step between trees. Smaller ones can leave gaps, and the strip below closes
        // their feet.
        const float h = c.Range(0.010f, 0.024f);
        const float w = h * 0.35f;
        c.Triangle({u - w, HORIZON - 0.002f}, {u + w, HORIZON - 0.002f}, {u, HORIZON + h},
                   {0.16f, 0.07f, 0.20f, 1.0f});
    }
    c.painter.FillRect(c.At(0.0f, HORIZON - 0.006f), c.At(1.0f, HORIZON + 0.004f),
                       {0.16f, 0.07f, 0.20f, 1.0f});
}

void PaintLake(Canvas& c) {
    // Mirror of the far shore and the mountains, blurred into bands.
    for (int i = 0; i < 26; ++i) {
        // Each band is 0.0032 high, the same as the step, so the bands touch without overlapping.
        // An overlap of these half-transparent bands would show as darker lines. Alpha falls from
        // 0.45 to about 0.017 at the last one.
        const float v = HORIZON - 0.008f - static_cast<float>(i) * 0.0032f;
        const float alpha = 0.45f * (1.0f - static_cast<float>(i) / 26.0f);
        c.painter.FillRect(c.At(0.0f, v - 0.0016f), c.At(1.0f, v + 0.0016f),
                           {0.22f, 0.10f, 0.28f, alpha});
    }
    // The sun's path on the water: streaks that widen toward the near shore.
    for (int i = 0; i < 34; ++i) {
        // Dividing by 33 lets t reach exactly 1 on the last of the 34 streaks, so they run from v
        // = 0.388 down to 0.048.
        const float t = static_cast<float>(i) / 33.0f;
        const float v = HORIZON - 0.012f - t * 0.34f;
        // Even at t = 0 with the largest negative jitter this is 0.015, so a streak never turns
        // inside out.
        const float half = 0.035f + t * 0.13f + c.Range(-0.02f, 0.02f);
        const float u = 0.5f + c.Range(-0.015f, 0.015f);
        // This is half the height and also the corner radius, which rounds the ends fully. Streaks
        // lie about 0.0103 apart: far ones, 0.0044 high, stand separate, while the nearest, 0.0124
        // high, run together.
        const float thick = 0.0022f + t * 0.004f;
        const Color color =
            glm::mix(Color{1.0f, 0.95f, 0.70f, 0.95f}, Color{1.0f, 0.62f, 0.35f, 0.55f}, t);
        c.painter.FillRoundedRect(c.At(u - half, v - thick), c.At(u + half, v + thick), c.Px(thick),
                                  color);
    }
    // Glints.
    for (int i = 0; i < 90; ++i) {
        const float v = c.Range(0.03f, HORIZON - 0.02f);
        // The glints fan out toward the viewer: up to 0.092 either side of the middle at v = 0.38,
        // and 0.302 at v = 0.03.
        const float spread = 0.08f + (HORIZON - v) * 0.6f;
        const float u = 0.5f + c.Range(-spread, spread);
        const float w = c.Range(0.004f, 0.014f);
        c.painter.FillRect(c.At(u - w, v - 0.0012f), c.At(u + w, v + 0.0012f),
                           {1.0f, 0.85f, 0.65f, c.Range(0.25f, 0.7f)});
    }
}

// Stands a tree on (u, v): a short trunk, then four triangles, each narrower than the one below. A
// tier starts every 0.2 of the height and is 0.38 tall, so the tiers overlap and no sky shows
// between them.
void Pine(Canvas& c, float u, float v, float height, const Color& color) {
    const float w = height * 0.32f;
    c.painter.FillRect(c.At(u - w * 0.08f, v), c.At(u + w * 0.08f, v + height * 0.25f), color);
    for (int tier = 0; tier < 4; ++tier) {
        const float base = v + height * (0.15f + 0.2f * static_cast<float>(tier));
        const float width = w * (1.0f - 0.2f * static_cast<float>(tier));
        const float top = base + height * 0.38f;
        // Uncapped, the top tier would end at 1.13 of the height. The cap makes the tree exactly
        // `height` tall.
        c.Triangle({u - width, base}, {u + width, base}, {u, std::min(top, v + height)}, color);
    }
}

void PaintShores(Canvas& c) {
    // Both shores are opaque and come after the lake, so they cover the streaks and glints that
    // run under them.
    const Color shore{0.07f, 0.10f, 0.16f, 1.0f};
    const Color woods{0.04f, 0.07f, 0.11f, 1.0f};
    const Color farWoods{0.12f, 0.13f, 0.22f, 1.0f};
    // Left shore: a hill running down into the water.
    c.Polygon({{-0.02f, -0.02f},
               {-0.02f, 0.33f},
               {0.06f, 0.32f},
               {0.14f, 0.28f},
               {0.22f, 0.22f},
               {0.30f, 0.15f},
               {0.36f, 0.09f},
               {0.42f, 0.04f},
               {0.47f, -0.02f}},
              shore);
    // Right shore, lower.
    c.Polygon({{1.02f, -0.02f},
               {1.02f, 0.25f},
               {0.95f, 0.24f},
               {0.87f, 0.20f},
               {0.80f, 0.14f},
               {0.74f, 0.08f},
               {0.70f, 0.03f},
               {0.67f, -0.02f}},
              shore);
    // Pines, the farther ones paler, from back to front.
    for (int i = 0; i < 9; ++i) {
        const float u = 0.02f + static_cast<float>(i) * 0.035f + c.Range(-0.008f, 0.008f);
        // A straight line that roughly follows the left hill: 0.319 at u = 0.02 and 0.165 at u =
        // 0.30. It is separate from the polygon above, so reshaping the hill means adjusting it
        // too.
        const float ground = 0.33f - u * 0.55f;
        Pine(c, u, ground - 0.01f, c.Range(0.08f, 0.13f), farWoods);
    }
    for (int i = 0; i < 6; ++i) {
        const float u = 0.78f + static_cast<float>(i) * 0.04f + c.Range(-0.008f, 0.008f);
        // The same for the right shore, starting from its corner at (0.74, 0.08) but rising more
        // gently, so the trunks begin below the shore's edge.
        const float ground = 0.08f + (u - 0.74f) * 0.6f;
        Pine(c, u, std::min(ground, 0.23f) - 0.01f, c.Range(0.07f, 0.11f), farWoods);
    }
    // The large dark pines come last and at fixed places, so they stand in front of the pale ones
    // and use no random numbers.
    Pine(c, 0.05f, 0.20f, 0.30f, woods);
    Pine(c, 0.13f, 0.17f, 0.24f, woods);
    Pine(c, 0.21f, 0.12f, 0.19f, woods);
    Pine(c, 0.92f, 0.13f, 0.24f, woods);
    Pine(c, 0.985f, 0.11f, 0.30f, woods);

    // A cabin with a lit window, and its light on the water.
    const float cu = 0.30f;
    const float cv = 0.135f;
    // Every part of the cabin is placed from cu and cv, so changing those two moves it as a whole,
    // light included.
    c.painter.FillRect(c.At(cu - 0.04f, cv), c.At(cu + 0.04f, cv + 0.045f),
                       {0.10f, 0.07f, 0.09f, 1.0f});
    // The roof starts 0.002 below the top of the walls, so no gap opens between them.
    c.Triangle({cu - 0.05f, cv + 0.043f}, {cu + 0.05f, cv + 0.043f}, {cu, cv + 0.08f},
               {0.14f, 0.06f, 0.08f, 1.0f});
    // The chimney's top, at 0.075, clears the roof slope, which is about 0.067 high at the
    // chimney's left edge.
    c.painter.FillRect(c.At(cu + 0.018f, cv + 0.05f), c.At(cu + 0.03f, cv + 0.075f),
                       {0.10f, 0.07f, 0.09f, 1.0f});
    // The glow goes under the window, so the pane and its bar stay sharp on top of it.
    c.painter.Glow(c.At(cu - 0.01f, cv + 0.022f), c.Px(0.06f), {1.0f, 0.75f, 0.30f, 0.5f});
    c.painter.FillRect(c.At(cu - 0.022f, cv + 0.012f), c.At(cu + 0.002f, cv + 0.032f),
                       {1.0f, 0.82f, 0.38f, 1.0f});
    c.painter.FillRect(c.At(cu - 0.011f, cv + 0.012f), c.At(cu - 0.009f, cv + 0.032f),
                       {0.30f, 0.15f, 0.10f, 1.0f});
    // Six streaks, each lower and fainter, from alpha 0.5 down to 0.15. The left end moves right
    // twice as fast as the right end, so they narrow from 0.03 to 0.02.
    for (int i = 0; i < 6; ++i) {
        const float v = cv - 0.03f - static_cast<float>(i) * 0.012f;
        c.painter.FillRect(c.At(cu + 0.03f + i * 0.004f, v),
                           c.At(cu + 0.06f + i * 0.002f, v + 0.003f),
                           {1.0f, 0.78f, 0.35f, 0.5f - 0.07f * static_cast<float>(i)});
    }

    // Reeds on the right shore.
    for (int i = 0; i < 22; ++i) {
        const float u = 0.66f + c.Range(0.0f, 0.12f);
        const float v0 = 0.0f;
        const float h = c.Range(0.05f, 0.12f);
        // Only the tip moves by this much; the foot stays at u on the picture's bottom edge.
        const float lean = c.Range(-0.015f, 0.015f);
        c.painter.Line(c.At(u, v0), c.At(u + lean, v0 + h), c.Px(0.0035f), woods);
        // Every third reed carries a head at its tip, 8 of the 22.
        if (i % 3 == 0) {
            c.painter.FillEllipse(c.At(u + lean, v0 + h), {c.Px(0.004f), c.Px(0.012f)},
                                  {0.14f, 0.08f, 0.06f, 1.0f});
        }
    }
}

void PaintBirds(Canvas& c) {
    const Vec2 birds[] = {
        {0.30f, 0.775f}, {0.345f, 0.80f}, {0.38f, 0.765f}, {0.68f, 0.83f}, {0.72f, 0.815f}};
    for (const Vec2& b : birds) {
        // Half the wingspan. Two strokes rise from the bird's own point to tips 0.0063 higher,
        // making a shallow V.
        const float s = 0.014f;
        const Color ink{0.18f, 0.06f, 0.22f, 1.0f};
        c.painter.Line(c.At(b.x - s, b.y + s * 0.45f), c.At(b.x, b.y), c.Px(0.0035f), ink);
        c.painter.Line(c.At(b.x, b.y), c.At(b.x + s, b.y + s * 0.45f), c.Px(0.0035f), ink);
    }
}

}  // namespace

// Paints a new square texture on each call, from back to front. The order matters: PaintRows
// replaces pixels, so the sky has to come before everything else, and the water after the sun but
// before the mountains and shores. The fixed seed makes repeated calls give the same picture.
std::shared_ptr<engine::Texture> PaintWallPicture(int size) {
    auto texture = std::make_shared<engine::Texture>(size, size);
    texture->name = "WallPicture";
    Canvas c(*texture, 20240611u);
    PaintRows(*texture, 0.0f, 1.0f, SkyAt);
    PaintStars(c);
    PaintSun(c);
    PaintClouds(c);
    // The water covers whatever of the sun's glow reached below the horizon.
    PaintRows(*texture, 0.0f, HORIZON, WaterAt);
    PaintMountains(c);
    PaintLake(c);
    PaintShores(c);
    PaintBirds(c);
    return texture;
}

std::shared_ptr<engine::Texture> WallPicture() {
    // Painted on the first call only; a thread that arrives meanwhile waits for it to finish. All
    // callers share this one texture, so a change made through one pointer shows everywhere.
    static const std::shared_ptr<engine::Texture> picture = PaintWallPicture();
    return picture;
}
