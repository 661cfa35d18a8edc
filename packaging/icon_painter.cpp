// Paints the app's icon at build time with the engine's Painter and saves it as a PNG: four
// tiles on a night-blue rounded square, one per game (a ship, bubbles, a brick wall, pillars).
//   icon_painter OUT.png [SIZE]
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <string>

#include "engine/render/painter.h"
#include "engine/render/texture.h"

namespace {

using engine::Color;
using engine::Vec2;

// `min` is the tile's lower left corner and `s` its side; y grows upwards. As in the other tiles,
// measures are fractions of `s`, so the drawing scales with the icon. The nose points up, and the
// glow sits just below the hull's base.
void PaintShip(engine::Painter& p, Vec2 min, float s) {
    p.FillRoundedRect(min, min + Vec2(s), s * 0.16f, {0.36f, 0.42f, 0.95f, 1.0f});
    const Vec2 c = min + Vec2(s * 0.5f);
    p.FillTriangle(c + Vec2(0.0f, s * 0.32f), c + Vec2(-s * 0.24f, -s * 0.26f),
                   c + Vec2(s * 0.24f, -s * 0.26f), {0.95f, 0.97f, 1.0f, 1.0f});
    p.Glow(c + Vec2(0.0f, -s * 0.3f), s * 0.14f, {1.0f, 0.7f, 0.2f, 1.0f});
}

void PaintBubbles(engine::Painter& p, Vec2 min, float s) {
    p.FillRoundedRect(min, min + Vec2(s), s * 0.16f, {0.2f, 0.62f, 0.85f, 1.0f});
    const Color colors[] = {{0.95f, 0.3f, 0.3f, 1.0f},
                            {0.98f, 0.85f, 0.25f, 1.0f},
                            {0.35f, 0.85f, 0.45f, 1.0f},
                            {0.75f, 0.4f, 0.95f, 1.0f}};
    const float r = s * 0.15f;
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks the column and i / 2 the row, with centres at 0.3 and 0.7 of the side:
        // bubble 1 is lower right, bubble 2 upper left. A radius of 0.15 leaves a gap of 0.1
        // between neighbours.
        const Vec2 at = min + Vec2(s * (0.3f + 0.4f * static_cast<float>(i % 2)),
                                   s * (0.3f + 0.4f * static_cast<float>(i / 2)));
        p.FillCircle(at, r, colors[i]);
    }
}

void PaintWall(engine::Painter& p, Vec2 min, float s) {
    p.FillRoundedRect(min, min + Vec2(s), s * 0.16f, {0.93f, 0.48f, 0.3f, 1.0f});
    const float brick = s * 0.18f;
    for (int row = 0; row < 4; ++row) {
        const float shift = row % 2 ? brick * 0.5f : 0.0f;
        for (int col = 0; col < 4; ++col) {
            const Vec2 at = min + Vec2(s * 0.14f + shift + static_cast<float>(col) * brick,
                                       s * 0.16f + static_cast<float>(row) * brick);
            // Drops the brick that would stick out on the right. The fourth brick of an even row
            // ends near 0.84 of the side and stays; in a shifted row it would end near 0.93, so
            // those rows have three.
            if (at.x + brick * 0.9f > min.x + s * 0.9f) continue;
            // Bricks are drawn at 86 percent of their spacing; the tile colour showing between
            // them is the mortar.
            p.FillRect(at, at + Vec2(brick * 0.86f), {1.0f, 0.9f, 0.8f, 1.0f});
        }
    }
    // Painted last, so the ball covers the bricks behind it.
    p.FillCircle(min + Vec2(s * 0.72f, s * 0.72f), s * 0.12f, {0.15f, 0.15f, 0.2f, 1.0f});
}

void PaintPillars(engine::Painter& p, Vec2 min, float s) {
    p.FillRoundedRect(min, min + Vec2(s), s * 0.16f, {0.62f, 0.38f, 0.85f, 1.0f});
    const int heights[] = {2, 4, 3};
    for (int i = 0; i < 3; ++i) {
        for (int level = 0; level < heights[i]; ++level) {
            // Blocks are 0.15 high at a spacing of 0.18, so a thin line parts them. The tallest
            // pillar ends at 0.12 + 3 * 0.18 + 0.15 = 0.81 of the side.
            const Vec2 at = min + Vec2(s * (0.15f + 0.25f * static_cast<float>(i)),
                                       s * (0.12f + 0.18f * static_cast<float>(level)));
            p.FillRect(at, at + Vec2(s * 0.2f, s * 0.15f), {0.98f, 0.85f, 0.35f, 1.0f});
        }
    }
    p.FillCircle(min + Vec2(s * 0.78f, s * 0.8f), s * 0.08f, {1.0f, 1.0f, 1.0f, 1.0f});
}

bool SavePng(const engine::Texture& texture, const std::string& path) {
    // On a little-endian machine this format lies in memory as R, G, B, A, so channel k of a
    // colour goes to byte k of its pixel.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, texture.Width(), texture.Height(), 32,
                                                          SDL_PIXELFORMAT_ABGR8888);
    if (!surface) return false;
    auto* pixels = static_cast<Uint8*>(surface->pixels);
    for (int y = 0; y < texture.Height(); ++y) {
        // The painter counts rows from the bottom, a PNG from the top.
        Uint8* row = pixels + (texture.Height() - 1 - y) * surface->pitch;
        for (int x = 0; x < texture.Width(); ++x) {
            const Color c = texture.GetPixel(x, y);
            // Adding 0.5 rounds instead of cutting off: 0.5 gives 128, and 1.0 still gives 255.
            for (int k = 0; k < 4; ++k) row[x * 4 + k] = static_cast<Uint8>(c[k] * 255.0f + 0.5f);
        }
    }
    // IMG_SavePNG returns 0 on success. The surface is freed either way before the result is
    // returned.
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: icon_painter OUT.png [SIZE]\n");
        // Exit code 2 means wrong usage, 1 a picture that could not be written.
        return 2;
    }
    const int size = argc > 2 ? std::stoi(argv[2]) : 256;
    engine::Texture icon(size, size, engine::colors::CLEAR);
    engine::Painter painter(icon);
    const float s = static_cast<float>(size);
    // The background comes first, since the tiles are painted over it.
    painter.FillRoundedRect({0.0f, 0.0f}, {s, s}, s * 0.18f, {0.05f, 0.06f, 0.18f, 1.0f});
    const float tile = s * 0.4f;
    // Two tiles and two outer gaps take 0.94 of the side, which leaves 0.06 between the tiles,
    // close to the outer gap.
    const float gap = s * 0.07f;
    // With y growing upwards, s - gap - tile is the upper row: ship and bubbles above, wall and
    // pillars below.
    PaintShip(painter, {gap, s - gap - tile}, tile);
    PaintBubbles(painter, {s - gap - tile, s - gap - tile}, tile);
    PaintWall(painter, {gap, gap}, tile);
    PaintPillars(painter, {s - gap - tile, gap}, tile);
    if (!SavePng(icon, argv[1])) {
        std::fprintf(stderr, "icon_painter: cannot write %s: %s\n", argv[1], SDL_GetError());
        return 1;
    }
    return 0;
}
