// The level map's objects and pictures. Every picture is painted once per run and shared by
// every scene load; planets are shaded per pixel as lit spheres. The page picture (a dotted
// path with faint nebulae) is white so that each page's colour tints it.
#include "space/levels_screen_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/render/painter.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_rect.h"
#include "foundation/utils.h"
#include "space/levels_screen.h"

namespace {

using engine::Color;
using engine::Painter;
using engine::Sprite;
using engine::Texture;
using engine::UiBuilder;
using engine::UiLayout;
using engine::Vec2;
using engine::Vec3;
using Layout = LevelsScreenLayout;

// Single precision is enough here: it only sets angles for picture points and shading.
constexpr float PI = 3.14159265f;
// Canvas units per texel of the full-page pictures.
constexpr float PAGE_TEXEL = 4.0f;
// The template's own tint, slightly blue. It shows through because the page picture is painted in
// white, which takes on whatever colour it is multiplied by.
constexpr Color PAGE_TEMPLATE_COLOR{0.86f, 0.88f, 1.0f, 1.0f};
constexpr Color LABEL_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
// Nearly opaque, so pages that scroll under the bar stay barely visible.
constexpr Color HEADER_COLOR{0.05f, 0.05f, 0.14f, 0.94f};

// Scatter for the pictures, fixed so that every run paints the same ones and the game's
// seeded random numbers are left alone.
class Scatter {
public:
    // The seed alone decides the sequence, so two scatters made with the same seed give the same
    // numbers in the same order.
    explicit Scatter(std::uint32_t seed) : state_(seed) {}
    float Next() {
        // A linear congruential step. Unsigned arithmetic wraps at 2^32 by definition, so the
        // overflow is intended and equal on every platform.
        state_ = state_ * 1664525u + 1013904223u;
        // Drops the low 8 bits, which repeat soonest in this kind of generator, and keeps 24,
        // which a float holds exactly. Dividing by 2^24 gives 0 up to 16777215/16777216, so never
        // 1.
        return static_cast<float>(state_ >> 8) / 16777216.0f;
    }
    // Maps a draw linearly onto the span: Range(0.35, 1.25) with a draw of 0.5 gives 0.8. Every
    // call uses up one number, so adding or moving a call shifts all later ones.
    float Range(float low, float high) { return low + (high - low) * Next(); }

private:
    std::uint32_t state_;
};

// The texture starts fully transparent, so texels that no later call paints let the things behind
// the picture show.
std::shared_ptr<Texture> NewTexture(int width, int height, const std::string& name) {
    auto texture = std::make_shared<Texture>(width, height, engine::colors::CLEAR);
    texture->name = name;
    return texture;
}

// `b` over `a`, straight alpha.
Color Over(const Color& a, const Color& b) {
    // What `b` leaves uncovered is filled by `a`. With both at 0.5, alpha is 0.5 + 0.5 * 0.5 =
    // 0.75.
    const float alpha = b.a + a.a * (1.0f - b.a);
    // Two clear colours would otherwise divide zero by zero below and put NaN into the picture.
    if (alpha <= 0.0f) return engine::colors::CLEAR;
    // Colours are weighted by alpha, summed, then divided by the new alpha to get back to straight
    // alpha. In the 0.5 over 0.5 case `b` gets 0.5 / 0.75, two thirds of the mix, and `a` one
    // third.
    const Vec3 rgb = (Vec3(b) * b.a + Vec3(a) * a.a * (1.0f - b.a)) / alpha;
    return {rgb.r, rgb.g, rgb.b, alpha};
}

// Builds a five-pointed star from ten corners that alternate between the outer radius and
// `innerShare` of it. A smaller share gives sharper points; the outline is concave, so the fill
// has to cope with that.
void FillStar(Painter& p, Vec2 centre, float radius, float innerShare, const Color& color) {
    Vec2 points[10];
    for (int i = 0; i < 10; ++i) {
        // Starts at 90 degrees so that one point stands straight up, then goes round in steps of
        // 36 degrees.
        const float angle = PI / 2.0f + static_cast<float>(i) * PI / 5.0f;
        const float r = i % 2 == 0 ? radius : radius * innerShare;
        points[i] = centre + Vec2(std::cos(angle), std::sin(angle)) * r;
    }
    p.FillPolygon(points, 10, color);
}

// ---- Backdrop and page ----

std::shared_ptr<Sprite> BackdropSprite() {
    // A function-local static: the lambda runs on the first call only, and C++ makes other threads
    // wait until it is done. The other picture functions here keep their sprites the same way,
    // which is what lets the art be painted ahead on a worker.
    static const std::shared_ptr<Sprite> sprite = [] {
        // The 1080 by 1920 canvas at a quarter of its size, the same scale as the page picture;
        // soft glows and small stars stand the stretching.
        auto texture = NewTexture(270, 480, "LevelsBackdrop");
        Painter p(*texture);
        // The gradient is opaque and covers the whole texture, so it has to come before the glows
        // and the stars.
        p.VerticalGradient({0.02f, 0.02f, 0.09f, 1.0f}, {0.07f, 0.03f, 0.19f, 1.0f});
        p.Glow({60, 390}, 150, {0.45f, 0.18f, 0.70f, 0.28f});
        p.Glow({225, 130}, 160, {0.08f, 0.38f, 0.62f, 0.26f});
        p.Glow({150, 250}, 100, {0.62f, 0.20f, 0.45f, 0.12f});
        Scatter scatter(7u);
        for (int i = 0; i < 160; ++i) {
            // A star takes four draws: x, y, radius, opacity. Braces evaluate left to right, so x
            // is drawn before y.
            const Vec2 at{scatter.Range(0, 270), scatter.Range(0, 480)};
            const float r = scatter.Range(0.35f, 1.25f);
            p.FillCircle(at, r, {1.0f, 1.0f, 1.0f, scatter.Range(0.35f, 0.95f)});
        }
        return Sprite::Create(texture);
    }();
    return sprite;
}

// Takes any index, also negative ones, and returns the centre in this page's units as if the pages
// were stacked without end. PageSprite needs this for the curve's points beyond the page.
Vec2 ButtonCentre(int index) {
    // Indices past either end belong to the neighbouring pages.
    const int page = index >= 0
                         ? index / Layout::BUTTONS_PER_PAGE
                         : -((-index + Layout::BUTTONS_PER_PAGE - 1) / Layout::BUTTONS_PER_PAGE);
    // `page` is rounded down, also below zero, so `i` stays within 0 to 9. Index -1 gives page -1
    // and i = 9, at (-220, 864 - 1920 = -1056); index 10 gives page 1 and i = 0, at (0, -864 +
    // 1920 = 1056).
    const int i = index - page * Layout::BUTTONS_PER_PAGE;
    return {Layout::BUTTON_X[i],
            Layout::BUTTON_Y[i] + static_cast<float>(page) * Layout::PAGE_HEIGHT};
}

// A curve that is exactly at `p1` for t = 0 and at `p2` for t = 1. `p0` and `p3` only set the
// slopes there, (p2 - p0) / 2 and (p3 - p1) / 2, so consecutive stretches that share points join
// without a kink.
Vec2 CatmullRom(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

// Canvas units from the page's centre to texels of a full-page picture.
Vec2 PageTexel(Vec2 at) {
    // Moves the origin from the page's centre to the corner, then scales. The centre becomes (135,
    // 240), and the first button at (0, -864) becomes (135, 24).
    return {(at.x + Layout::PAGE_WIDTH / 2.0f) / PAGE_TEXEL,
            (at.y + Layout::PAGE_HEIGHT / 2.0f) / PAGE_TEXEL};
}

std::shared_ptr<Sprite> PageSprite() {
    static const std::shared_ptr<Sprite> sprite = [] {
        // 1080 / 4 = 270 by 1920 / 4 = 480 texels. The page size should stay a multiple of
        // PAGE_TEXEL, or the cast cuts off a fraction and the path drifts against the buttons.
        const int width = static_cast<int>(Layout::PAGE_WIDTH / PAGE_TEXEL);
        const int height = static_cast<int>(Layout::PAGE_HEIGHT / PAGE_TEXEL);
        auto texture = NewTexture(width, height, "LevelsPage");
        Painter p(*texture);
        // Positions go through PageTexel, but radii are given directly in texels: 95 here is 380
        // canvas units.
        p.Glow(PageTexel({-300, 520}), 95, {1, 1, 1, 0.08f});
        p.Glow(PageTexel({330, -330}), 110, {1, 1, 1, 0.07f});
        p.Glow(PageTexel({-260, -720}), 75, {1, 1, 1, 0.06f});
        Scatter scatter(11u);
        for (int i = 0; i < 30; ++i) {
            p.FillCircle({scatter.Range(0, static_cast<float>(width)),
                          scatter.Range(0, static_cast<float>(height))},
                         scatter.Range(0.5f, 1.1f), {1, 1, 1, scatter.Range(0.3f, 0.7f)});
        }
        // The path from the page below's last button to the page above's first one, each
        // stretch between two buttons dotted on its own so that neighbouring pages meet.
        constexpr float DOT_SPACING = 46.0f;
        // Canvas units from a button's centre. A button is 160 wide, so its half of 80 leaves a
        // gap of about 25 before the first dot.
        constexpr float CLEAR_AROUND_BUTTON = 105.0f;
        // Eleven stretches, from -1 to 9. The first and last cross the page edge and are partly
        // off the texture: button -1 at y = -1056 falls on texel -24. Stretch 9 is stretch -1
        // moved up by one page height, so the dots of two stacked pages continue each other at the
        // seam.
        for (int segment = -1; segment < Layout::BUTTONS_PER_PAGE; ++segment) {
            const Vec2 p0 = ButtonCentre(segment - 1), p1 = ButtonCentre(segment),
                       p2 = ButtonCentre(segment + 1), p3 = ButtonCentre(segment + 2);
            constexpr int SAMPLES = 64;
            // First pass: the curve has no simple formula for its length, so 64 short chords are
            // added up.
            float length = 0.0f;
            Vec2 previous = p1;
            for (int s = 1; s <= SAMPLES; ++s) {
                const Vec2 at = CatmullRom(p0, p1, p2, p3, static_cast<float>(s) / SAMPLES);
                length += glm::length(at - previous);
                previous = at;
            }
            // Rounds to a whole number of dots and then adapts the gap, so the spacing comes out
            // even. A stretch of 440 gives 440 / 46 = 9.57, so 10 dots, 44 apart. The minimum of 1
            // keeps the division below from dividing by zero.
            const int dots = std::max(1, static_cast<int>(std::round(length / DOT_SPACING)));
            const float step = length / static_cast<float>(dots);
            // With `nextDot` at zero, the very first sample already counts as a dot, the one at
            // the button itself, which the clearance test then leaves out.
            float walked = 0.0f, nextDot = 0.0f;
            previous = p1;
            // Second pass, four times finer. Equal steps of t are not equal distances, so dots are
            // set by the distance walked; at 256 samples a 440-unit stretch moves about 1.7 units
            // per sample, and a dot is at most about that late.
            for (int s = 1; s <= SAMPLES * 4; ++s) {
                const Vec2 at = CatmullRom(p0, p1, p2, p3, static_cast<float>(s) / (SAMPLES * 4));
                walked += glm::length(at - previous);
                previous = at;
                if (walked < nextDot) continue;
                // Moves on before the clearance test, so dots that are left out still count. If it
                // came after, `nextDot` would lag behind `walked` and several dots would crowd
                // together at the edge of the clearing.
                nextDot += step;
                if (glm::length(at - p1) < CLEAR_AROUND_BUTTON ||
                    glm::length(at - p2) < CLEAR_AROUND_BUTTON) {
                    continue;
                }
                // The halo goes down first and the solid dot over it. Sizes are texels, so the
                // dot's radius of 3 is 12 canvas units.
                p.Glow(PageTexel(at), 6.0f, {1, 1, 1, 0.35f});
                p.FillCircle(PageTexel(at), 3.0f, {1, 1, 1, 0.92f});
            }
        }
        return Sprite::Create(texture);
    }();
    return sprite;
}

// ---- Planets ----

enum class Surface { BANDS, CRATERS, CONTINENTS, SWIRLS };

// What tells one planet from another; size, light and halo come from PaintPlanet.
struct PlanetLook {
    Surface surface;
    Color base;
    Color accent;
    // A ring also shrinks the globe, so that both fit in the same texture.
    bool ring;
};

// Indexed by the button's place on the page, so the order here is the order along the path.
// Entries 4 and 8 carry rings.
const PlanetLook PLANETS[Layout::BUTTONS_PER_PAGE] = {
    {Surface::BANDS, {0.86f, 0.45f, 0.20f, 1}, {0.55f, 0.20f, 0.10f, 1}, false},
    {Surface::CONTINENTS, {0.16f, 0.42f, 0.85f, 1}, {0.25f, 0.70f, 0.35f, 1}, false},
    {Surface::CRATERS, {0.60f, 0.56f, 0.62f, 1}, {0.36f, 0.33f, 0.40f, 1}, false},
    {Surface::SWIRLS, {0.62f, 0.30f, 0.85f, 1}, {0.90f, 0.55f, 0.90f, 1}, false},
    {Surface::BANDS, {0.88f, 0.72f, 0.42f, 1}, {0.66f, 0.48f, 0.25f, 1}, true},
    {Surface::CRATERS, {0.80f, 0.32f, 0.28f, 1}, {0.50f, 0.16f, 0.14f, 1}, false},
    {Surface::SWIRLS, {0.20f, 0.62f, 0.72f, 1}, {0.55f, 0.90f, 0.92f, 1}, false},
    {Surface::CONTINENTS, {0.12f, 0.55f, 0.62f, 1}, {0.85f, 0.75f, 0.45f, 1}, false},
    {Surface::BANDS, {0.35f, 0.45f, 0.90f, 1}, {0.70f, 0.80f, 1.00f, 1}, true},
    {Surface::CRATERS, {0.85f, 0.62f, 0.25f, 1}, {0.55f, 0.35f, 0.12f, 1}, false},
};

// Gives the unlit colour at a point of the globe. `n` is the unit normal, with x to the right, y
// up and z towards the viewer. The alpha returned does not matter, because PaintPlanet replaces
// it.
Color SurfaceColor(const PlanetLook& look, Vec3 n) {
    switch (look.surface) {
        case Surface::BANDS: {
            // The sine below repeats every 2 units of `t`, and `t` runs over 14 from pole to pole,
            // which makes about seven pairs of bands. The second term bends them so that they are
            // not straight lines.
            const float t = n.y * 7.0f + 0.7f * std::sin(n.x * 5.0f + n.y * 3.0f);
            Color c = glm::mix(look.base, look.accent, 0.5f + 0.5f * std::sin(t * PI));
            // A storm eye.
            const Vec2 eye = (Vec2(n.x, n.y) - Vec2(0.25f, -0.35f)) / Vec2(0.22f, 0.12f);
            // Dividing by the half axes turned the ellipse into a circle of radius 1, so one
            // length test covers it.
            if (glm::length(eye) < 1.0f) c = glm::mix(c, look.accent * 0.75f, 0.8f);
            return c;
        }
        case Surface::CRATERS: {
            // Centre x and y, then the radius, all as shares of the globe's radius.
            static const Vec3 CRATERS[] = {{-0.35f, 0.30f, 0.22f}, {0.30f, 0.45f, 0.14f},
                                           {0.15f, -0.30f, 0.26f}, {-0.45f, -0.40f, 0.12f},
                                           {0.55f, -0.05f, 0.10f}, {-0.05f, 0.05f, 0.09f}};
            Color c = glm::mix(look.base, look.accent, 0.25f + 0.25f * std::sin(n.x * 9.0f));
            for (const Vec3& crater : CRATERS) {
                // Distance in crater radii: 1 is the outer edge. For the crater of radius 0.22,
                // the dark floor reaches 0.176 and the light rim fills the rest.
                const float d = glm::length(Vec2(n.x, n.y) - Vec2(crater)) / crater.z;
                if (d < 0.8f) {
                    c = glm::mix(c, look.accent, 0.8f);
                } else if (d < 1.0f) {
                    c = glm::mix(c, Color(1, 1, 1, 1), 0.25f);
                }
            }
            return c;
        }
        case Surface::CONTINENTS: {
            // Three waves that run in different directions, with a sum between -3 and 3. Only sums
            // above 0.7 become land, so there is less land than sea.
            const float land = std::sin(3.1f * n.x + 1.7f * n.y) +
                               std::sin(2.3f * n.y - 4.1f * n.x + 1) +
                               std::sin(5.3f * n.x + 5.9f * n.y + 2);
            Color c = land > 0.7f ? look.accent : look.base;
            // Tested last so that the ice caps cover land and sea alike; 0.86 is a latitude of
            // about 59 degrees.
            if (std::fabs(n.y) > 0.86f) c = {0.95f, 0.97f, 1.0f, 1};
            return c;
        }
        case Surface::SWIRLS: {
            const float angle = std::atan2(n.y, n.x);
            const float r = glm::length(Vec2(n.x, n.y));
            // The angle is multiplied by a whole number, three for three arms, so the pattern
            // matches where atan2 jumps from PI to -PI. The radius term twists the arms into
            // spirals.
            return glm::mix(look.base, look.accent,
                            0.5f + 0.5f * std::sin(angle * 3.0f + r * 9.0f));
        }
    }
    // Every listed surface returns inside the switch; this covers a value outside the enum.
    return look.base;
}

// Composes each pixel from back to front: the ring's far half, the halo, the lit globe, the ring's
// near half. `index` must be 0 to 9, as it is used unchecked.
std::shared_ptr<Sprite> PaintPlanet(int index) {
    constexpr int SIZE = 128;
    const PlanetLook& look = PLANETS[index];
    auto texture = NewTexture(SIZE, SIZE, "LevelsPlanet" + std::to_string(index));
    const Vec2 centre(SIZE / 2.0f);
    // Both sizes reach 62 of the 64 texels from the centre to the edge: 54 plus a halo of 8, or 40
    // times the ring's 1.55.
    const float radius = look.ring ? 40.0f : 54.0f;
    const Vec3 light = glm::normalize(Vec3(-0.55f, 0.6f, 0.6f));
    // Halfway between the light and a viewer straight ahead. The highlight is brightest where the
    // surface faces this way.
    const Vec3 half = glm::normalize(light + Vec3(0, 0, 1));
    const Color atmosphere = glm::mix(look.base, Color(1, 1, 1, 1), 0.45f);
    // The ring leans 20 degrees; its far half passes behind the planet.
    const float lean = 20.0f * PI / 180.0f;
    const Color ringColor = glm::mix(look.accent, Color(1, 1, 1, 1), 0.35f);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const Vec2 at =
                Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - centre;
            const Vec2 d = at / radius;
            const float r = glm::length(d);
            Color pixel = engine::colors::CLEAR;

            Color ring = engine::colors::CLEAR;
            bool ringInFront = false;
            if (look.ring) {
                // Turns the pixel back by the lean, so the ring can be tested as an upright
                // ellipse.
                const Vec2 q(at.x * std::cos(lean) + at.y * std::sin(lean),
                             -at.x * std::sin(lean) + at.y * std::cos(lean));
                // 1 on the ring's outer edge, 62 by 16.8 texels. The inner edge at 0.68 is 42.2
                // wide, which leaves about two texels of gap beside the globe of 40.
                const float e = glm::length(q / Vec2(radius * 1.55f, radius * 0.42f));
                if (e > 0.68f && e < 1.0f) {
                    const float band = 0.65f + 0.35f * std::sin(e * 40.0f);
                    // Softens both edges: 0.01 inside an edge gives 0.01 * 40 * 1.2 = 0.48, and
                    // from about 0.021 the ring is at full strength.
                    const float edge =
                        std::clamp(std::min(e - 0.68f, 1.0f - e) * radius * 1.2f, 0.0f, 1.0f);
                    ring = ringColor;
                    ring.a = 0.9f * band * edge;
                    // y runs up, so the lower half is the one nearer to the viewer.
                    ringInFront = q.y < 0.0f;
                }
            }
            if (!ringInFront) pixel = Over(pixel, ring);

            if (r < 1.0f + 8.0f / radius) {
                // Falls from 1 at the globe's edge to 0 eight texels out. Squared below, four
                // texels out gives 0.5 and an alpha of 0.45 * 0.25 = 0.11.
                const float glow = std::clamp(1.0f - (r - 1.0f) * radius / 8.0f, 0.0f, 1.0f);
                Color halo = atmosphere;
                halo.a = 0.45f * glow * glow;
                if (r >= 1.0f) pixel = Over(pixel, halo);
            }
            if (r < 1.0f) {
                // The third coordinate follows from the unit sphere, which turns the flat disc
                // into a globe.
                const Vec3 n(d.x, d.y, std::sqrt(std::max(0.0f, 1.0f - r * r)));
                const float diffuse = std::max(0.0f, glm::dot(n, light));
                const float specular = std::pow(std::max(0.0f, glm::dot(n, half)), 28.0f) * 0.35f;
                // The 0.30 keeps the night side visible. Full light reaches 1.15, which is why the
                // result is clamped further down.
                Color c = SurfaceColor(look, n) * (0.30f + 0.85f * diffuse);
                c += Color(specular, specular, specular, 0);
                // A thin lit rim of air all round.
                c = glm::mix(c, atmosphere, std::pow(1.0f - n.z, 3.0f) * 0.5f);
                c = glm::clamp(c, 0.0f, 1.0f);
                // Set after the colour work, since the light factor scaled alpha too. It smooths
                // the outline: half a texel or more inside is solid, and right at the edge it is
                // 0.5.
                c.a = std::clamp((1.0f - r) * radius + 0.5f, 0.0f, 1.0f);
                pixel = Over(pixel, c);
            }
            if (ringInFront) pixel = Over(pixel, ring);
            texture->SetPixel(x, y, pixel);
        }
    }
    return Sprite::Create(texture);
}

// All of them at once: the map shows every one, and a worker thread may paint them ahead.
std::shared_ptr<Sprite> PlanetSprite(int index) {
    // Asking for one planet paints all ten, and the sprites stay alive as long as the program.
    // `index` is not checked, so it must be a button's place on a page, 0 to 9.
    static const std::vector<std::shared_ptr<Sprite>> sprites = [] {
        std::vector<std::shared_ptr<Sprite>> made;
        for (int i = 0; i < Layout::BUTTONS_PER_PAGE; ++i) made.push_back(PaintPlanet(i));
        return made;
    }();
    return sprites[static_cast<std::size_t>(index)];
}

// ---- Markers and the astronaut ----

std::shared_ptr<Sprite> StarsSprite() {
    static const std::shared_ptr<Sprite> sprite = [] {
        auto texture = NewTexture(160, 64, "LevelsStars");
        Painter p(*texture);
        const Vec2 centres[] = {{32, 27}, {80, 35}, {128, 27}};
        const float radii[] = {21, 26, 21};
        for (int i = 0; i < 3; ++i) {
            p.Glow(centres[i], radii[i] * 1.3f, {1.0f, 0.85f, 0.3f, 0.35f});
            // A darker star, 3 texels larger, lies beneath as the outline. The middle star then
            // just fits: 35 + 26 + 3 = 64, the texture's height.
            FillStar(p, centres[i], radii[i] + 3.0f, 0.48f, {0.62f, 0.34f, 0.04f, 1});
            FillStar(p, centres[i], radii[i], 0.48f, {1.0f, 0.80f, 0.18f, 1});
            FillStar(p, centres[i] + Vec2(-2, 3), radii[i] * 0.5f, 0.48f,
                     {1.0f, 0.96f, 0.65f, 0.8f});
        }
        return Sprite::Create(texture);
    }();
    return sprite;
}

// A green ring that leaves the middle nearly open, with a tick in a small disc at the lower right.
std::shared_ptr<Sprite> WonBadgeSprite() {
    static const std::shared_ptr<Sprite> sprite = [] {
        auto texture = NewTexture(128, 128, "LevelsWon");
        Painter p(*texture);
        p.Glow({64, 64}, 64, {0.2f, 0.95f, 0.45f, 0.35f});
        p.StrokeCircle({64, 64}, 52, 6, {0.30f, 0.92f, 0.45f, 0.95f});
        const Vec2 tick{103, 25};
        // The white disc is 3 texels larger than the green one and stays visible as a rim.
        p.FillCircle(tick, 18, {1, 1, 1, 1});
        p.FillCircle(tick, 15, {0.13f, 0.68f, 0.30f, 1});
        p.Line(tick + Vec2(-8, 1), tick + Vec2(-2, -6), 4.5f, {1, 1, 1, 1});
        p.Line(tick + Vec2(-2, -6), tick + Vec2(9, 7), 4.5f, {1, 1, 1, 1});
        return Sprite::Create(texture);
    }();
    return sprite;
}

// A padlock for the levels not open yet; the texture's y runs up.
std::shared_ptr<Sprite> LockSprite() {
    static const std::shared_ptr<Sprite> sprite = [] {
        auto texture = NewTexture(128, 128, "LevelsLocked");
        Painter p(*texture);
        const Color shade{0.08f, 0.08f, 0.14f, 0.9f};
        const Color metal{0.95f, 0.82f, 0.42f, 1.0f};
        // The shackle is a full circle. Its lower half disappears under the body, so the body has
        // to be painted after it.
        p.StrokeCircle({64, 70}, 24, 15, shade);
        p.StrokeCircle({64, 70}, 24, 9, metal);
        p.FillRoundedRect({28, 10}, {100, 68}, 10, shade);
        p.FillRoundedRect({32, 14}, {96, 64}, 8, metal);
        p.FillCircle({64, 44}, 8, shade);
        p.Line({64, 40}, {64, 24}, 6, shade);
        return Sprite::Create(texture);
    }();
    return sprite;
}

std::shared_ptr<Sprite> CurrentRingSprite() {
    static const std::shared_ptr<Sprite> sprite = [] {
        constexpr int SIZE = 128;
        auto texture = NewTexture(SIZE, SIZE, "LevelsCurrent");
        Painter p(*texture);
        for (int y = 0; y < SIZE; ++y) {
            for (int x = 0; x < SIZE; ++x) {
                const float r =
                    glm::length(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) -
                                Vec2(SIZE / 2.0f)) /
                    (SIZE / 2.0f);
                // A soft bell around 0.80 of the half width: full strength there, about 0.37 at a
                // distance of 0.13, and practically nothing in the centre, so the planet stays
                // visible.
                const float bump = std::exp(-std::pow((r - 0.80f) / 0.13f, 2.0f));
                p.Blend(x, y, {1.0f, 0.88f, 0.40f, 0.95f}, bump);
            }
        }
        p.StrokeCircle({64, 64}, 54, 4, {1.0f, 1.0f, 0.85f, 1});
        return Sprite::Create(texture);
    }();
    return sprite;
}

// Painted from back to front, so the order of the calls decides what covers what. It is shown at
// 120 by 150 and at 96 by 120, both in the texture's 4 to 5 proportions.
std::shared_ptr<Sprite> AstronautSprite() {
    static const std::shared_ptr<Sprite> sprite = [] {
        auto texture = NewTexture(128, 160, "LevelsAstronaut");
        Painter p(*texture);
        const Color suit{0.95f, 0.96f, 1.0f, 1};
        const Color suitShade{0.78f, 0.82f, 0.92f, 1};
        const Color trim{0.42f, 0.48f, 0.62f, 1};
        p.Glow({64, 84}, 78, {0.55f, 0.80f, 1.0f, 0.30f});
        // Backpack, legs and boots, then the body over them.
        p.FillRoundedRect({30, 48}, {98, 106}, 12, {0.60f, 0.64f, 0.74f, 1});
        p.FillRoundedRect({40, 12}, {60, 56}, 9, suitShade);
        p.FillRoundedRect({68, 12}, {88, 56}, 9, suitShade);
        p.FillRoundedRect({37, 6}, {62, 20}, 7, trim);
        p.FillRoundedRect({66, 6}, {91, 20}, 7, trim);
        // One arm waves, the other hangs.
        p.Line({42, 88}, {20, 116}, 16, suit);
        p.FillCircle({18, 120}, 9, trim);
        p.Line({86, 88}, {102, 62}, 16, suitShade);
        p.FillCircle({104, 58}, 9, trim);
        // Comes after the arms, so that it hides their shoulder ends.
        p.FillRoundedRect({35, 38}, {93, 100}, 18, suit);
        p.FillRoundedRect({72, 42}, {91, 96}, 12, {0.78f, 0.82f, 0.92f, 0.55f});
        p.FillRoundedRect({50, 58}, {78, 76}, 4, {0.28f, 0.52f, 0.95f, 1});
        p.FillCircle({56, 67}, 3, {1.0f, 0.35f, 0.35f, 1});
        p.FillCircle({66, 67}, 3, {1.0f, 0.85f, 0.25f, 1});
        p.FillRect({35, 40}, {93, 46}, {0.42f, 0.48f, 0.62f, 0.8f});
        // Helmet and visor.
        p.Line({86, 142}, {93, 154}, 3, trim);
        p.FillCircle({94, 155}, 4, {1.0f, 0.35f, 0.35f, 1});
        // The larger disc leaves a rim of 3 texels around the helmet.
        p.FillCircle({64, 120}, 35, {0.70f, 0.75f, 0.86f, 1});
        p.FillCircle({64, 120}, 32, suit);
        p.FillEllipse({66, 117}, {24, 18}, {0.10f, 0.18f, 0.42f, 1});
        p.FillEllipse({70, 113}, {15, 9}, {0.20f, 0.40f, 0.75f, 0.7f});
        p.FillEllipse({57, 124}, {9, 5}, {1, 1, 1, 0.75f});
        p.FillCircle({77, 110}, 3, {0.7f, 0.9f, 1.0f, 0.7f});
        return Sprite::Create(texture);
    }();
    return sprite;
}

std::shared_ptr<Sprite> JumpButtonSprite() {
    static const std::shared_ptr<Sprite> sprite = [] {
        auto texture = NewTexture(256, 112, "LevelsJump");
        Painter p(*texture);
        // A corner radius of half the height gives a pill shape. The white one shows as a border 5
        // texels wide around the coloured one.
        p.FillRoundedRect({1, 1}, {255, 111}, 55, {1, 1, 1, 0.95f});
        p.FillRoundedRect({6, 6}, {250, 106}, 50, {0.30f, 0.26f, 0.82f, 1});
        p.FillRoundedRect({16, 58}, {240, 100}, 40, {1, 1, 1, 0.14f});
        return Sprite::Create(texture);
    }();
    return sprite;
}

// ---- Objects ----

template <class T>
auto Calling(engine::Ref<LevelsScreen> screen, T method) {
    // Holds the reference, not a bare pointer, and asks it at every click. If the screen is gone,
    // the click does nothing.
    return [screen, method] {
        if (LevelsScreen* s = screen.Get()) (s->*method)();
    };
}

// Makes one button of a page: a click area with a planet and an empty label. `index` counts from 0
// on the page, while the object's name counts from 1.
void MakeLevelButton(engine::SceneObject* path, int index, engine::Ref<LevelsScreen> screen) {
    const Vec2 at{Layout::BUTTON_X[index], Layout::BUTTON_Y[index]};
    engine::UiRect* rect = UiBuilder::MakePanel(path, "LevelButton" + std::to_string(index + 1),
                                                UiLayout::At(at, Vec2(Layout::BUTTON_SIZE)));
    engine::SceneObject* object = &rect->Object();
    auto* button = object->AddComponent<engine::Button>();
    // All the buttons call the same method and pass no index, so the screen has to find out by
    // itself which one was pressed.
    button->onClick.AddListener(Calling(screen, &LevelsScreen::OnClick_LevelButton));

    engine::UiRect* image = UiBuilder::MakePanel(object, "Image", UiLayout::Fill());
    engine::Image* planet = UiBuilder::MakeImage(&image->Object(), "Planet", UiLayout::Fill(),
                                                 engine::colors::WHITE, PlanetSprite(index));
    // Names the planet as the button's graphic, because the button's own object is a bare panel
    // without a picture.
    button->targetGraphic = planet;

    engine::Label* text =
        UiBuilder::MakeLabel(object, "Text", UiLayout::Fill(), "", 54.0f, LABEL_COLOR);
    text->bold = true;
    text->wrap = false;
}

// Builds one hidden page with its path, ten buttons and astronaut. The children are made under the
// page, so they go where it goes.
engine::SceneObject* MakePageTemplate(engine::SceneObject* screen, engine::Ref<LevelsScreen> ref) {
    engine::Image* page = UiBuilder::MakeImage(
        screen, "PivotPage", UiLayout::At({0, 0}, {Layout::PAGE_WIDTH, Layout::PAGE_HEIGHT}),
        PAGE_TEMPLATE_COLOR, PageSprite());
    engine::SceneObject* object = &page->Object();
    engine::UiRect* path = UiBuilder::MakePanel(object, "Path", UiLayout::Fill());
    for (int i = 0; i < Layout::BUTTONS_PER_PAGE; ++i) MakeLevelButton(&path->Object(), i, ref);

    engine::Image* astronaut =
        UiBuilder::MakeImage(object, "Austronout", UiLayout::At({0, 0}, {120, 150}),
                             engine::colors::WHITE, AstronautSprite());
    // Without this the picture could catch clicks meant for a planet beneath it.
    astronaut->raycastTarget = false;
    astronaut->Object().SetActive(false);
    object->SetActive(false);
    return object;
}

// Builds the hidden star strip and the hidden state marker, which is the size of a button and
// holds three pictures for the won, current and locked states.
void MakeMarkerTemplates(engine::SceneObject* screen) {
    engine::Image* stars =
        UiBuilder::MakeImage(screen, "PivotStars", UiLayout::At({0, 0}, {150, 60}),
                             engine::colors::WHITE, StarsSprite());
    stars->raycastTarget = false;
    stars->Object().SetActive(false);

    engine::UiRect* state = UiBuilder::MakePanel(screen, "PivotLevelState",
                                                 UiLayout::At({0, 0}, Vec2(Layout::BUTTON_SIZE)));
    engine::SceneObject* object = &state->Object();
    engine::Image* won = UiBuilder::MakeImage(object, "WonAlready", UiLayout::Fill(),
                                              engine::colors::WHITE, WonBadgeSprite());
    won->raycastTarget = false;
    won->Object().SetActive(false);
    engine::Image* current = UiBuilder::MakeImage(object, "Current", UiLayout::Fill(),
                                                  engine::colors::WHITE, CurrentRingSprite());
    current->raycastTarget = false;
    current->Object().SetActive(false);
    // Drawn over the planet (the badge itself lies below it), low on its face.
    engine::Image* locked = UiBuilder::MakeImage(object, "Locked", UiLayout::At({0, -30}, {80, 80}),
                                                 engine::colors::WHITE, LockSprite());
    locked->raycastTarget = false;
    locked->Object().SetActive(false);
    // The holder is off as well as its three children, so showing a state takes two steps: turn on
    // the holder and the child wanted.
    object->SetActive(false);
}

// The button hangs under the canvas and not under the screen, so it is shown and hidden separately
// from the map.
void MakeJumpButton(engine::SceneObject* canvas, engine::Ref<LevelsScreen> screen) {
    engine::Button* button = UiBuilder::MakeButton(
        canvas, "ButtonJumpToCurrentLevel", UiLayout::At({-40, 60}, {300, 130}, {1, 0}), "",
        engine::colors::WHITE, Calling(screen, &LevelsScreen::OnClick_JumpToCurrentLevel));
    engine::SceneObject* object = &button->Object();
    object->GetComponent<engine::Image>()->sprite = JumpButtonSprite();

    engine::Image* icon =
        UiBuilder::MakeImage(object, "Icon", UiLayout::At({22, 4}, {96, 120}, {0, 0.5f}),
                             engine::colors::WHITE, AstronautSprite());
    icon->raycastTarget = false;
    // Counts on MakeButton having made a child called "Text"; the result is used without a check.
    engine::SceneObject* textObject = Utils::Find(*object, "Text");
    // The insets move the label clear of the astronaut icon at the button's left end.
    UiBuilder::Apply(*textObject->GetComponent<engine::UiRect>(), UiLayout::Fill(120, 0, 24, 0));
    engine::Label* text = textObject->GetComponent<engine::Label>();
    text->fontSize = 60.0f;
    text->color = LABEL_COLOR;
    text->bold = true;
    text->wrap = false;
    object->SetActive(false);
}

}  // namespace

// Calls each picture function once and drops the result; the sprites stay in their statics. A new
// picture has to be added here too, or it will be painted while the screen is being built.
void PaintLevelsScreenArt() {
    BackdropSprite();
    PageSprite();
    // One index is enough, as the first call paints every planet.
    PlanetSprite(0);
    StarsSprite();
    WonBadgeSprite();
    LockSprite();
    CurrentRingSprite();
    AstronautSprite();
    JumpButtonSprite();
}

// Builds the view first, then the component, because the button listeners made afterwards need a
// reference to it.
LevelsScreen* BuildLevelsScreen(engine::SceneObject* canvas) {
    engine::ScrollView* view =
        UiBuilder::MakeScrollView(canvas, "LevelsScreen", UiLayout::Fill(), Layout::PAGE_HEIGHT,
                                  engine::colors::WHITE, "AllPages");
    engine::SceneObject* screenObject = &view->Object();
    screenObject->GetComponent<engine::Image>()->sprite = BackdropSprite();
    // Pages are placed from the content's centre, which starts at the view's centre.
    UiBuilder::Apply(*view->content,
                     UiLayout::Between({0.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, Layout::PAGE_HEIGHT}));

    LevelsScreen* screen = screenObject->AddComponent<LevelsScreen>();
    const engine::Ref<LevelsScreen> ref(screen);
    // Takes a guarded reference like the buttons do, so scrolling after the component is gone is
    // ignored.
    view->onValueChanged.AddListener([ref](Vec2 pos) {
        if (LevelsScreen* s = ref.Get()) s->OnValueChange(pos);
    });

    MakePageTemplate(screenObject, ref);
    MakeMarkerTemplates(screenObject);
    MakeJumpButton(canvas, ref);
    // A bar across the top holds the menu button: pages scroll beneath it, so the button
    // never stands over a planet. It is the view's last child, drawn over the pages.
    engine::Image* header = UiBuilder::MakeImage(
        screenObject, "Header",
        UiLayout::Between({0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, LevelsScreen::HEADER_HEIGHT},
                          {0.0f, -LevelsScreen::HEADER_HEIGHT / 2.0f}),
        HEADER_COLOR);
    header->Object().SetActive(true);
    // Hidden only after everything has been added, and the jump button, which lies outside it, is
    // hidden by its own builder.
    screenObject->SetActive(false);
    return screen;
}
