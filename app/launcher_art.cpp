/*
 * Paints the launcher's pictures in code: game icons, a white rounded card and a starry backdrop.
 * Each maker creates a texture, draws on it with a Painter and wraps it in a sprite through
 * ToSprite. The icon painters take the side length s and give nearly all places and sizes as
 * fractions of it, so one drawing serves many icon sizes. Later shapes cover earlier ones, so the
 * background comes first; y grows upward.
 */
#include "app/launcher_art.h"

#include <cmath>

#include "engine/render/painter.h"
#include "engine/render/sprite.h"

namespace {

using engine::Color;
using engine::Painter;
using engine::Vec2;

constexpr float PI = 3.14159265f;

std::shared_ptr<engine::Sprite> ToSprite(std::shared_ptr<engine::Texture> texture) {
    return engine::Sprite::Create(std::move(texture));
}

void PaintSpace(Painter& p, float s) {
    p.FillRoundedRect({0, 0}, {s, s}, s * 0.12f, {0.06f, 0.07f, 0.20f, 1});
    for (int i = 0; i < 40; ++i) {
        // Fixed steps wrapped by fmod look scattered but give the same stars on each call: at s =
        // 256, star 4 has x = 292.4 - 256 = 36.4. The steps are pixels, so another icon size gets
        // another pattern.
        const float x = std::fmod(static_cast<float>(i) * 73.1f, s);
        const float y = std::fmod(static_cast<float>(i) * 41.7f + 13.0f, s);
        p.FillCircle({x, y}, s * (i % 5 == 0 ? 0.012f : 0.006f), {1, 1, 1, 0.85f});
    }
    // Three flyers in formation.
    for (int i = 0; i < 3; ++i) {
        const Vec2 c{s * (0.25f + 0.25f * static_cast<float>(i)), s * 0.76f};
        p.FillEllipse(c, {s * 0.075f, s * 0.045f}, {0.95f, 0.35f, 0.55f, 1});
        p.FillTriangle(c + Vec2(-s * 0.11f, s * 0.02f), c + Vec2(-s * 0.03f, 0), c + Vec2(-s * 0.07f, -s * 0.06f),
                       {0.75f, 0.2f, 0.45f, 1});
        // The right wing is the left one with its x offsets negated; change the two together.
        p.FillTriangle(c + Vec2(s * 0.11f, s * 0.02f), c + Vec2(s * 0.03f, 0), c + Vec2(s * 0.07f, -s * 0.06f),
                       {0.75f, 0.2f, 0.45f, 1});
        p.FillCircle(c + Vec2(0, -s * 0.005f), s * 0.02f, {1, 0.9f, 0.4f, 1});
    }
    // Laser shots and the player's ship.
    p.Line({s * 0.44f, s * 0.38f}, {s * 0.44f, s * 0.58f}, s * 0.018f, {0.5f, 1, 0.9f, 1});
    p.Line({s * 0.56f, s * 0.38f}, {s * 0.56f, s * 0.58f}, s * 0.018f, {0.5f, 1, 0.9f, 1});
    const Vec2 ship{s * 0.5f, s * 0.22f};
    // The points follow the outline: nose, right tail, notch, left tail. In another order the
    // edges would cross.
    const Vec2 hull[] = {ship + Vec2(0, s * 0.14f), ship + Vec2(s * 0.16f, -s * 0.08f),
                         ship + Vec2(0, -s * 0.03f), ship + Vec2(-s * 0.16f, -s * 0.08f)};
    p.FillPolygon(hull, 4, {0.35f, 0.75f, 1.0f, 1});
    p.FillEllipse(ship + Vec2(0, s * 0.03f), {s * 0.03f, s * 0.05f}, {0.9f, 0.97f, 1, 1});
    p.Glow(ship + Vec2(0, -s * 0.08f), s * 0.07f, {1, 0.6f, 0.2f, 0.9f});
}

void PaintBubbles(Painter& p, float s) {
    p.FillRoundedRect({0, 0}, {s, s}, s * 0.12f, {0.15f, 0.35f, 0.55f, 1});
    const Color colours[] = {{0.95f, 0.3f, 0.3f, 1}, {0.98f, 0.8f, 0.2f, 1}, {0.3f, 0.8f, 0.4f, 1},
                             {0.3f, 0.6f, 0.98f, 1}, {0.75f, 0.4f, 0.95f, 1}};
    const float r = s * 0.075f;
    for (int row = 0; row < 4; ++row) {
        // Odd rows hold one bubble fewer and shift by r, about half the spacing of 2.05 r, so
        // their bubbles sit in the gaps of the row above. That lets the rows lie only 1.8 r apart
        // without overlap. The sixth bubble of an even row ends at 1.35 r + 5 * 2.05 r + r = 12.6
        // r, or 0.945 s, still inside the icon.
        const int count = row % 2 == 0 ? 6 : 5;
        for (int col = 0; col < count; ++col) {
            const Vec2 c{r * 1.35f + static_cast<float>(col) * r * 2.05f + (row % 2 ? r : 0.0f),
                         s - r * 1.35f - static_cast<float>(row) * r * 1.8f};
            // One column on moves the index by 2 of 5, so neighbours in a row differ in colour.
            // Row 1, column 2 gives (3 + 4) % 5 = 2, the green.
            const Color colour = colours[(row * 3 + col * 2) % 5];
            p.FillCircle(c, r, colour);
            p.FillCircle(c + Vec2(-r * 0.35f, r * 0.35f), r * 0.3f, {1, 1, 1, 0.55f});
        }
    }
    // The shooter and its dotted aim.
    for (int i = 0; i < 6; ++i) {
        // The dots climb from (0.5, 0.22) to (0.7, 0.52) in units of s. The first lies within the
        // shooter's bubble, which is painted afterwards and hides it.
        p.FillCircle({s * 0.5f + static_cast<float>(i) * s * 0.04f, s * 0.22f + static_cast<float>(i) * s * 0.06f},
                     s * 0.012f, {1, 1, 1, 0.8f});
    }
    p.FillCircle({s * 0.5f, s * 0.16f}, r, colours[3]);
    p.FillCircle({s * 0.5f - r * 0.35f, s * 0.16f + r * 0.35f}, r * 0.3f, {1, 1, 1, 0.55f});
}

void PaintWall(Painter& p, float s) {
    p.FillRoundedRect({0, 0}, {s, s}, s * 0.12f, {0.55f, 0.78f, 0.95f, 1});
    p.FillRect({0, 0}, {s, s * 0.12f}, {0.35f, 0.55f, 0.3f, 1});
    const int rows = 8, cols = 8;
    const float cell = s * 0.085f;
    // Eight cells of 0.085 s take 0.68 s, so a left edge at 0.16 s centres the wall. Its foot at
    // 0.12 s rests on top of the ground strip.
    const Vec2 origin{s * 0.16f, s * 0.12f};
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // A chunk knocked out of the middle.
            const float dx = static_cast<float>(c) - 4.5f, dy = static_cast<float>(r) - 4.0f;
            // Leaves out cells within about 2.1 cells of column 4.5, row 4: column 3 of row 4
            // gives 2.25 and goes, column 2 gives 6.25 and stays.
            if (dx * dx + dy * dy < 4.5f) continue;
            // The cast comes before the division; between whole numbers it would give 0 for every
            // row. The value runs from 0 at the foot to 0.875 at the top.
            const float hue = static_cast<float>(r) / rows;
            const Color colour{0.95f - hue * 0.3f, 0.45f + hue * 0.35f, 0.35f + hue * 0.4f, 1};
            const Vec2 min = origin + Vec2(static_cast<float>(c) * cell, static_cast<float>(r) * cell);
            // The inset is in pixels, not a fraction of s: it leaves a gap of 3 between cubes and
            // needs a cell wider than that, so s above about 35.
            p.FillRect(min + Vec2(1.5f), min + Vec2(cell - 1.5f), colour);
        }
    }
    // Falling cubes and the ball.
    p.FillRect({s * 0.75f, s * 0.14f}, {s * 0.82f, s * 0.21f}, {0.85f, 0.6f, 0.4f, 1});
    p.FillRect({s * 0.18f, s * 0.13f}, {s * 0.25f, s * 0.2f}, {0.9f, 0.5f, 0.4f, 1});
    p.Glow({s * 0.55f, s * 0.48f}, s * 0.16f, {1, 0.85f, 0.4f, 0.9f});
    p.FillCircle({s * 0.55f, s * 0.48f}, s * 0.05f, {0.25f, 0.25f, 0.3f, 1});
}

void PaintPillars(Painter& p, float s) {
    p.FillRoundedRect({0, 0}, {s, s}, s * 0.12f, {0.2f, 0.16f, 0.3f, 1});
    const Color colours[] = {{0.98f, 0.55f, 0.25f, 1}, {0.35f, 0.8f, 0.7f, 1}, {0.95f, 0.4f, 0.6f, 1}};
    const int heights[] = {5, 3, 6, 4};
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < heights[i]; ++k) {
            const Vec2 min{s * (0.1f + 0.21f * static_cast<float>(i)), s * (0.1f + 0.11f * static_cast<float>(k))};
            // The index moves by one with each step up or across, so blocks that touch differ in
            // colour.
            p.FillRoundedRect(min, min + Vec2(s * 0.17f, s * 0.1f), s * 0.02f, colours[(i + k) % 3]);
        }
    }
    // Bouncing balls with their arcs.
    for (int i = 0; i < 5; ++i) {
        const float t = static_cast<float>(i) / 4.0f;
        // The sine is 0 at both ends and 1 in the middle, so the balls sink from 0.86 s to 0.61 s
        // and rise again. Their opacity grows from 0.35 to 0.95 along the way.
        const Vec2 c{s * (0.2f + 0.6f * t), s * (0.86f - 0.25f * std::sin(t * PI))};
        p.FillCircle(c, s * 0.03f, {1, 1, 1, 0.35f + 0.15f * static_cast<float>(i)});
    }
}

}  // namespace

// A name that matches none of the three, "SampleScene" included, gets the pillar picture. The
// texture starts clear, so the corners outside the rounded background stay transparent.
std::shared_ptr<engine::Sprite> MakeGameIcon(const std::string& sceneName, int pixels) {
    auto texture = std::make_shared<engine::Texture>(pixels, pixels, engine::colors::CLEAR);
    Painter painter(*texture);
    const float s = static_cast<float>(pixels);
    if (sceneName == "SpaceShooter") {
        PaintSpace(painter, s);
    } else if (sceneName == "BubbleShooter") {
        PaintBubbles(painter, s);
    } else if (sceneName == "SmashIt") {
        PaintWall(painter, s);
    } else {
        PaintPillars(painter, s);
    }
    return ToSprite(texture);
}

std::shared_ptr<engine::Sprite> MakeCardSprite(int width, int height, int radius) {
    auto texture = std::make_shared<engine::Texture>(width, height, engine::colors::CLEAR);
    Painter(*texture).FillRoundedRect({0, 0}, {static_cast<float>(width), static_cast<float>(height)},
                                      static_cast<float>(radius), engine::colors::WHITE);
    return ToSprite(texture);
}

std::shared_ptr<engine::Sprite> MakeBackdropSprite(int width, int height) {
    auto texture = std::make_shared<engine::Texture>(width, height);
    Painter painter(*texture);
    painter.VerticalGradient({0.23f, 0.12f, 0.35f, 1}, {0.05f, 0.06f, 0.18f, 1});
    for (int i = 0; i < 90; ++i) {
        const float x = std::fmod(static_cast<float>(i) * 97.3f, static_cast<float>(width));
        const float y = std::fmod(static_cast<float>(i) * 57.1f + 31.0f, static_cast<float>(height));
        // Radii are in pixels here, so the stars keep their size on a larger backdrop. Opacity
        // cycles through nine steps, from 0.4 to 0.4 + 0.06 * 8 = 0.88.
        painter.FillCircle({x, y}, i % 7 == 0 ? 1.6f : 0.9f, {1, 1, 1, 0.4f + 0.06f * static_cast<float>(i % 9)});
    }
    return ToSprite(texture);
}
