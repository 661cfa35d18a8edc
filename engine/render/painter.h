// Draws simple shapes into a CPU texture, with soft (anti-aliased) edges: what scene builders
// use to make their pictures and sprites in code. Coordinates are texture pixels from the
// bottom-left corner; colours blend over what is there by their alpha.
#pragma once

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

class Painter {
public:
    explicit Painter(Texture& texture) : texture_(texture) {}

    void Fill(const Color& color);
    // Top to bottom: `top` at the highest row, `bottom` at row 0.
    void VerticalGradient(const Color& bottom, const Color& top);
    void FillRect(Vec2 min, Vec2 max, const Color& color);
    void FillRoundedRect(Vec2 min, Vec2 max, float radius, const Color& color);
    void FillCircle(Vec2 centre, float radius, const Color& color);
    // A ring between radius - width and radius.
    void StrokeCircle(Vec2 centre, float radius, float width, const Color& color);
    void FillEllipse(Vec2 centre, Vec2 radii, const Color& color);
    void FillTriangle(Vec2 a, Vec2 b, Vec2 c, const Color& color);
    void FillPolygon(const Vec2* points, int count, const Color& color);
    void Line(Vec2 from, Vec2 to, float width, const Color& color);
    // A radial glow: `color` at the centre fading to nothing at `radius`.
    void Glow(Vec2 centre, float radius, const Color& color);

    // Blends one pixel; `coverage` 0..1 scales the colour's alpha.
    void Blend(int x, int y, const Color& color, float coverage = 1.0f);

private:
    // Calls shade(x, y) -> coverage for every pixel of the box, blending `color` by it.
    template <class Shade>
    void Cover(Vec2 min, Vec2 max, const Color& color, Shade shade);

    Texture& texture_;
};

}  // namespace engine
