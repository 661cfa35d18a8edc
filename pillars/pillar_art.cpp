/*
 * Paints the game's pictures in code, each on a transparent canvas of fixed pixel size. Painted
 * makes the canvas and runs the drawing steps given to it; each picture function keeps the result
 * in a local static, so the painting happens on the first call and later calls return the same
 * texture. Callers therefore share one object, and a change made to it shows wherever it is used.
 * Later shapes cover earlier ones, so the order of the steps matters.
 */
#include "pillars/pillar_art.h"

#include <cmath>

#include "engine/render/painter.h"
#include "engine/render/texture.h"

using engine::Color;
using engine::Painter;
using engine::Texture;
using engine::Vec2;

namespace {

template <class Paint>
std::shared_ptr<Texture> Painted(int width, int height, Paint paint) {
    auto texture = std::make_shared<Texture>(width, height, engine::colors::CLEAR);
    Painter painter(*texture);
    // The painter refers to the local texture, so the drawing has to be finished within this call.
    paint(painter);
    return texture;
}

const Color WHITE = engine::colors::WHITE;

}  // namespace

namespace PillarArt {

std::shared_ptr<Texture> Floor() {
    static const std::shared_ptr<Texture> texture = Painted(256, 256, [](Painter& p) {
        p.Fill({0.10f, 0.11f, 0.20f, 1.0f});
        // Nine lines for eight tiles of 32 pixels: the first and last lie on the borders at 0 and
        // 256, so the grid is closed on each side.
        for (int i = 0; i <= 8; ++i) {
            const float at = static_cast<float>(i) * 32.0f;
            p.Line({at, 0.0f}, {at, 256.0f}, 1.5f, {0.30f, 0.36f, 0.62f, 0.55f});
            p.Line({0.0f, at}, {256.0f, at}, 1.5f, {0.30f, 0.36f, 0.62f, 0.55f});
        }
    });
    return texture;
}

std::shared_ptr<Texture> Card() {
    static const std::shared_ptr<Texture> texture = Painted(128, 128, [](Painter& p) {
        p.FillRoundedRect({2, 2}, {126, 126}, 28, WHITE);
    });
    return texture;
}

std::shared_ptr<Texture> Disc() {
    static const std::shared_ptr<Texture> texture = Painted(128, 128, [](Painter& p) {
        // Radius 60 around the centre at 64 leaves a margin of 4 pixels, which keeps the rim off
        // the texture's border.
        p.FillCircle({64, 64}, 60, WHITE);
    });
    return texture;
}

std::shared_ptr<Texture> Diamond() {
    static const std::shared_ptr<Texture> texture = Painted(128, 128, [](Painter& p) {
        const Vec2 outline[] = {{20, 80}, {42, 108}, {86, 108}, {108, 80}, {64, 16}};
        p.FillPolygon(outline, 5, {0.30f, 0.85f, 1.0f, 1.0f});
        // The darker lower half and the light facet go over the full outline, so what stays
        // visible of the base colour is the two upper corners.
        p.FillTriangle({20, 80}, {108, 80}, {64, 16}, {0.18f, 0.62f, 0.95f, 1.0f});
        p.FillTriangle({42, 108}, {64, 80}, {86, 108}, {0.75f, 0.96f, 1.0f, 1.0f});
        p.Line({20, 80}, {108, 80}, 3, {1.0f, 1.0f, 1.0f, 0.8f});
    });
    return texture;
}

std::shared_ptr<Texture> Bomb() {
    static const std::shared_ptr<Texture> texture = Painted(128, 128, [](Painter& p) {
        p.FillCircle({58, 56}, 40, {0.12f, 0.12f, 0.16f, 1.0f});
        p.FillCircle({46, 68}, 10, {1.0f, 1.0f, 1.0f, 0.35f});
        p.FillRect({76, 86}, {96, 100}, {0.3f, 0.3f, 0.35f, 1.0f});
        p.Line({88, 100}, {100, 116}, 4, {0.8f, 0.6f, 0.3f, 1.0f});
        p.Glow({102, 118}, 14, {1.0f, 0.7f, 0.2f, 1.0f});
    });
    return texture;
}

std::shared_ptr<Texture> Drop() {
    static const std::shared_ptr<Texture> texture = Painted(128, 128, [](Painter& p) {
        for (int i = 0; i < 3; ++i) {
            const float x = 32.0f + 32.0f * static_cast<float>(i);
            // The middle ball sits 18 pixels higher: the centres are (32, 40), (64, 58) and (96,
            // 40). The highest trail ends at 118, still inside the picture.
            const float y = 40.0f + 18.0f * static_cast<float>(i % 2);
            p.Line({x, y + 20}, {x, y + 60}, 5, {1.0f, 1.0f, 1.0f, 0.5f});
            p.FillCircle({x, y}, 14, {1.0f, 0.45f, 0.35f, 1.0f});
        }
    });
    return texture;
}

std::shared_ptr<Texture> Plus() {
    static const std::shared_ptr<Texture> texture = Painted(128, 128, [](Painter& p) {
        p.FillCircle({64, 64}, 26, {1.0f, 0.85f, 0.3f, 1.0f});
        // The bars reach 2 pixels into the disc, which spans 38 to 90, so no gap shows where they
        // meet.
        p.FillRect({18, 58}, {40, 70}, WHITE);
        p.FillRect({88, 58}, {110, 70}, WHITE);
        p.FillRect({58, 88}, {70, 110}, WHITE);
        p.FillRect({58, 18}, {70, 40}, WHITE);
    });
    return texture;
}

std::shared_ptr<Texture> ArrowUp() {
    static const std::shared_ptr<Texture> texture = Painted(128, 128, [](Painter& p) {
        p.FillTriangle({64, 112}, {20, 64}, {108, 64}, {0.45f, 0.95f, 0.55f, 1.0f});
        // The shaft ends at 66, 2 pixels past the head's base at 64, which avoids a seam.
        p.FillRect({46, 18}, {82, 66}, {0.45f, 0.95f, 0.55f, 1.0f});
    });
    return texture;
}

std::shared_ptr<Texture> Gear() {
    static const std::shared_ptr<Texture> texture = Painted(128, 128, [](Painter& p) {
        for (int i = 0; i < 8; ++i) {
            // Eight teeth, 45 degrees apart. For i = 2 the direction is about (0, 1), so that
            // tooth runs from (64, 94) to (64, 118). The ring is drawn afterwards and joins them.
            const float a = static_cast<float>(i) * 3.14159265f / 4.0f;
            const Vec2 d(std::cos(a), std::sin(a));
            p.Line(Vec2(64) + d * 30.0f, Vec2(64) + d * 54.0f, 16, WHITE);
        }
        p.StrokeCircle({64, 64}, 38, 22, WHITE);
    });
    return texture;
}

std::shared_ptr<Texture> Backdrop() {
    static const std::shared_ptr<Texture> texture = Painted(256, 256, [](Painter& p) {
        p.VerticalGradient({0.02f, 0.02f, 0.08f, 1.0f}, {0.16f, 0.08f, 0.30f, 1.0f});
        // The glow is centred on the picture's edge, so only half of it falls inside.
        p.Glow({128, 256}, 180, {0.9f, 0.4f, 0.8f, 0.25f});
    });
    return texture;
}

}  // namespace PillarArt
