// Pictures of the space shooter. Each is painted once per run and shared by every scene load
// (textures never change after painting). Painting draws from its own fixed random sequence,
// so building the scene never moves the game's random numbers.
#include "space/space_art.h"

#include <cmath>
#include <initializer_list>
#include <random>

#include "engine/core/math.h"
#include "engine/render/painter.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

using engine::Color;
using engine::Painter;
using engine::Texture;
using engine::Vec2;

namespace {

// All channels zero: the start colour of the textures that are not fully covered by paint.
constexpr Color CLEAR{0.0f, 0.0f, 0.0f, 0.0f};

// Paints in a unit frame: (-1, -1) is the texture's bottom-left corner, (1, 1) its top-right.
class Pen {
public:
    // Keeps half the texture's size, the factor between the unit frame and texels, so the same
    // shape code fits any resolution.
    explicit Pen(Texture& texture)
        : painter_(texture),
          half_(static_cast<float>(texture.Width()) * 0.5f,
                static_cast<float>(texture.Height()) * 0.5f) {}

    // Shifts -1..1 to 0..2 and scales by half the size. On a 128 by 128 texture (0, 0) is (64, 64)
    // and (0.5, -1) is (96, 0).
    Vec2 At(float x, float y) const { return {(x + 1.0f) * half_.x, (y + 1.0f) * half_.y}; }
    // Lengths follow the width alone, so circles stay round on textures that are not square. On
    // 128 by 64, a radius of 0.16 is 10.24 texels, which is 0.32 of the frame's vertical unit.
    float Len(float l) const { return l * half_.x; }

    // Scales each radius by its own side, unlike Circle, so equal radii come out stretched on a
    // texture that is not square.
    void Ellipse(float x, float y, float rx, float ry, Color c) {
        painter_.FillEllipse(At(x, y), {rx * half_.x, ry * half_.y}, c);
    }
    void Circle(float x, float y, float r, Color c) { painter_.FillCircle(At(x, y), Len(r), c); }
    void Ring(float x, float y, float r, float width, Color c) {
        painter_.StrokeCircle(At(x, y), Len(r), Len(width), c);
    }
    void Glow(float x, float y, float r, Color c) { painter_.Glow(At(x, y), Len(r), c); }
    void Line(float x1, float y1, float x2, float y2, float width, Color c) {
        painter_.Line(At(x1, y1), At(x2, y2), Len(width), c);
    }
    // Converts the corners to texels first, because the painter knows nothing of the unit frame.
    void Polygon(std::initializer_list<Vec2> points, Color c) {
        std::vector<Vec2> pixels;
        for (const Vec2& p : points) pixels.push_back(At(p.x, p.y));
        painter_.FillPolygon(pixels.data(), static_cast<int>(pixels.size()), c);
    }
    // The polygon and its mirror image across the x axis (a flyer's two sides).
    void MirroredPolygon(std::initializer_list<Vec2> points, Color c) {
        // Draws the shape as given, then once more with every y negated. The copy's corners run
        // the other way round, so the fill must accept both directions.
        Polygon(points, c);
        std::vector<Vec2> pixels;
        for (const Vec2& p : points) pixels.push_back(At(p.x, -p.y));
        painter_.FillPolygon(pixels.data(), static_cast<int>(pixels.size()), c);
    }
    // For callers that already have texel positions, such as StarSprite, which gets them from At.
    Painter& Raw() { return painter_; }

private:
    Painter painter_;
    Vec2 half_;
};

// Starts clear, so the shapes keep transparent surroundings. The name only labels the texture.
std::shared_ptr<Texture> NewTexture(int width, int height, const std::string& name) {
    auto texture = std::make_shared<Texture>(width, height, CLEAR);
    texture->name = name;
    return texture;
}

// A square texture shown `worldSize` units across.
std::shared_ptr<engine::Sprite> ToSprite(std::shared_ptr<Texture> texture, float worldSize) {
    // Texels per world unit, taken from the width: 128 texels over 1 unit gives 128, and 256 over
    // 4 gives 64.
    const float ppu = static_cast<float>(texture->Width()) / worldSize;
    return engine::Sprite::Create(std::move(texture), ppu);
}

// Shared by the flyers' bodies and wings and the player's ships, which keeps their pictures
// equally sharp on screen.
constexpr int FLYER_PIXELS = 128;
// Flyer pictures are one unit across; a level-1 cell is about 1.4 by 1 units.
constexpr float FLYER_SIZE = 1.0f;

// Darkens the colour and leaves the alpha alone, so a shaded part covers as much as the original.
// A factor above 1 could push channels past 1, as nothing is clamped.
Color Shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// The flyers face +x, with the tail at -1. Body and wings are separate pictures in the same frame
// and size, so laid on the same centre they fit together, and the wings can be moved alone.
SpaceArt::FlyerLook Wasp() {
    const Color amber{1.0f, 0.72f, 0.15f, 1.0f};
    const Color dark{0.16f, 0.10f, 0.06f, 1.0f};
    auto body = NewTexture(FLYER_PIXELS, FLYER_PIXELS, "FlyerWasp");
    Pen b(*body);
    // The sting goes first, so the abdomen covers its base.
    b.Polygon({{-0.98f, 0.0f}, {-0.7f, 0.1f}, {-0.7f, -0.1f}}, dark);
    b.Ellipse(-0.38f, 0.0f, 0.42f, 0.32f, amber);
    b.Ellipse(-0.55f, 0.0f, 0.07f, 0.27f, dark);
    b.Ellipse(-0.3f, 0.0f, 0.07f, 0.31f, dark);
    b.Ellipse(-0.38f, 0.14f, 0.22f, 0.07f, {1, 1, 1, 0.35f});
    b.Circle(0.12f, 0.0f, 0.22f, Shade(amber, 0.8f));
    b.Circle(0.48f, 0.0f, 0.24f, amber);
    b.Circle(0.6f, 0.13f, 0.1f, {0.85f, 0.1f, 0.1f, 1});
    b.Circle(0.6f, -0.13f, 0.1f, {0.85f, 0.1f, 0.1f, 1});
    // Both glints are shifted by (0.03, 0.03) from their eyes and not mirrored, as if the light
    // came from one side.
    b.Circle(0.63f, 0.16f, 0.035f, {1, 1, 1, 0.9f});
    b.Circle(0.63f, -0.1f, 0.035f, {1, 1, 1, 0.9f});
    auto wings = NewTexture(FLYER_PIXELS, FLYER_PIXELS, "FlyerWaspWings");
    Pen w(*wings);
    // Draws the pair by flipping the sign of y. The outer wing ends at 0.56 + 0.42 = 0.98, just
    // inside the frame.
    for (float side : {1.0f, -1.0f}) {
        w.Ellipse(-0.05f, 0.56f * side, 0.34f, 0.42f, {0.35f, 0.6f, 0.95f, 0.85f});
        // A smaller, paler ellipse over the first leaves a blue edge 0.05 wide.
        w.Ellipse(-0.05f, 0.56f * side, 0.29f, 0.37f, {0.8f, 0.93f, 1.0f, 0.6f});
        w.Line(0.05f, 0.2f * side, -0.15f, 0.85f * side, 0.03f, {0.35f, 0.6f, 0.95f, 0.8f});
    }
    return {"FlyerWasp", ToSprite(body, FLYER_SIZE), ToSprite(wings, FLYER_SIZE)};
}

// A craft with swept wings. Its body is one polygon, symmetric about the x axis, with the nose at
// 0.9.
SpaceArt::FlyerLook Mantis() {
    const Color green{0.25f, 0.82f, 0.35f, 1.0f};
    auto body = NewTexture(FLYER_PIXELS, FLYER_PIXELS, "FlyerMantis");
    Pen b(*body);
    // The exhaust glows lie under the hull, so they show mainly behind the tail.
    b.Glow(-0.82f, 0.12f, 0.2f, {1.0f, 0.6f, 0.15f, 0.9f});
    b.Glow(-0.82f, -0.12f, 0.2f, {1.0f, 0.6f, 0.15f, 0.9f});
    b.Polygon({{0.9f, 0.0f},
               {0.35f, 0.2f},
               {-0.6f, 0.24f},
               {-0.82f, 0.12f},
               {-0.82f, -0.12f},
               {-0.6f, -0.24f},
               {0.35f, -0.2f}},
              green);
    b.Line(-0.72f, 0.0f, 0.55f, 0.0f, 0.07f, {0.7f, 1.0f, 0.6f, 1});
    b.Ellipse(0.36f, 0.0f, 0.24f, 0.11f, {0.45f, 0.95f, 1.0f, 1});
    b.Ellipse(0.42f, 0.04f, 0.09f, 0.035f, {1, 1, 1, 0.8f});
    auto wings = NewTexture(FLYER_PIXELS, FLYER_PIXELS, "FlyerMantisWings");
    Pen w(*wings);
    w.MirroredPolygon({{0.25f, 0.12f}, {-0.55f, 0.97f}, {-0.72f, 0.9f}, {-0.45f, 0.12f}},
                      {0.1f, 0.5f, 0.2f, 1});
    // Follows the front edge of both wings with the polygon's own corners. If those corners
    // change, these must change with them.
    for (float side : {1.0f, -1.0f}) {
        w.Line(0.25f, 0.12f * side, -0.55f, 0.97f * side, 0.06f, {0.75f, 1.0f, 0.35f, 1});
    }
    return {"FlyerMantis", ToSprite(body, FLYER_SIZE), ToSprite(wings, FLYER_SIZE)};
}

SpaceArt::FlyerLook Moth() {
    const Color purple{0.6f, 0.3f, 0.88f, 1.0f};
    auto body = NewTexture(FLYER_PIXELS, FLYER_PIXELS, "FlyerMoth");
    Pen b(*body);
    // The feelers come before the body and head, which cover their inner ends.
    for (float side : {1.0f, -1.0f}) {
        b.Line(0.6f, 0.1f * side, 0.92f, 0.38f * side, 0.04f, Shade(purple, 0.7f));
        b.Circle(0.92f, 0.38f * side, 0.06f, {1.0f, 0.85f, 0.3f, 1});
    }
    b.Ellipse(-0.15f, 0.0f, 0.58f, 0.22f, purple);
    b.Ellipse(-0.15f, 0.08f, 0.4f, 0.06f, {1, 1, 1, 0.3f});
    b.Circle(0.5f, 0.0f, 0.22f, {0.78f, 0.5f, 0.98f, 1});
    // The pupils sit 0.04 ahead of the whites, so the eyes look in the direction of flight.
    for (float side : {1.0f, -1.0f}) {
        b.Circle(0.58f, 0.1f * side, 0.08f, {1, 1, 1, 1});
        b.Circle(0.62f, 0.1f * side, 0.04f, {0.1f, 0.05f, 0.2f, 1});
    }
    auto wings = NewTexture(FLYER_PIXELS, FLYER_PIXELS, "FlyerMothWings");
    Pen w(*wings);
    for (float side : {1.0f, -1.0f}) {
        // The rear wing is painted first and the front wing overlaps it.
        w.Ellipse(-0.45f, 0.42f * side, 0.3f, 0.3f, {0.75f, 0.22f, 0.6f, 1});
        w.Ellipse(0.05f, 0.55f * side, 0.42f, 0.43f, {0.96f, 0.42f, 0.78f, 1});
        w.Circle(0.05f, 0.62f * side, 0.16f, {1.0f, 0.85f, 0.3f, 1});
        w.Circle(0.05f, 0.62f * side, 0.08f, {0.25f, 0.05f, 0.25f, 1});
    }
    return {"FlyerMoth", ToSprite(body, FLYER_SIZE), ToSprite(wings, FLYER_SIZE)};
}

// A beetle with a rounded shell, thin see-through wings and red glowing eyes; the front legs go
// first, so the head hides where they start.
SpaceArt::FlyerLook Scarab() {
    const Color blue{0.22f, 0.58f, 0.98f, 1.0f};
    auto body = NewTexture(FLYER_PIXELS, FLYER_PIXELS, "FlyerScarab");
    Pen b(*body);
    for (float side : {1.0f, -1.0f}) {
        b.Line(0.6f, 0.12f * side, 0.9f, 0.2f * side, 0.07f, {0.85f, 0.85f, 0.95f, 1});
    }
    b.Ellipse(-0.12f, 0.0f, 0.62f, 0.4f, blue);
    // The dark line along the middle splits the shell into two wing cases.
    b.Line(-0.72f, 0.0f, 0.32f, 0.0f, 0.05f, Shade(blue, 0.45f));
    b.Ellipse(-0.2f, 0.2f, 0.32f, 0.08f, {1, 1, 1, 0.35f});
    b.Ellipse(0.55f, 0.0f, 0.2f, 0.26f, {0.12f, 0.2f, 0.45f, 1});
    b.Glow(0.62f, 0.1f, 0.12f, {1.0f, 0.25f, 0.2f, 1});
    b.Glow(0.62f, -0.1f, 0.12f, {1.0f, 0.25f, 0.2f, 1});
    auto wings = NewTexture(FLYER_PIXELS, FLYER_PIXELS, "FlyerScarabWings");
    Pen w(*wings);
    for (float side : {1.0f, -1.0f}) {
        w.Ellipse(-0.2f, 0.58f * side, 0.52f, 0.13f, {0.55f, 0.95f, 1.0f, 0.8f});
        w.Ellipse(-0.38f, 0.78f * side, 0.4f, 0.1f, {0.4f, 0.8f, 1.0f, 0.7f});
    }
    return {"FlyerScarab", ToSprite(body, FLYER_SIZE), ToSprite(wings, FLYER_SIZE)};
}

}  // namespace

std::vector<SpaceArt::FlyerLook> SpaceArt::FlyerLooks() {
    // Painted on the first call, in the order written, and kept. The function returns the list by
    // value, so a caller that changes its list does not disturb the stored one.
    static const std::vector<FlyerLook> looks{Wasp(), Mantis(), Moth(), Scarab()};
    return looks;
}

// A larger craft, also facing +x, layered from the engines through wings and guns to the hull and
// cockpit.
std::shared_ptr<engine::Sprite> SpaceArt::MegaFlyerSprite() {
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        auto texture = NewTexture(256, 256, "MegaFlyer");
        Pen p(*texture);
        const Color hull{0.62f, 0.12f, 0.2f, 1.0f};
        const Color metal{0.5f, 0.5f, 0.62f, 1.0f};
        p.Glow(-0.78f, 0.28f, 0.3f, {1.0f, 0.55f, 0.1f, 1});
        p.Glow(-0.78f, -0.28f, 0.3f, {1.0f, 0.55f, 0.1f, 1});
        p.MirroredPolygon({{0.3f, 0.2f}, {-0.45f, 0.98f}, {-0.78f, 0.9f}, {-0.35f, 0.2f}}, metal);
        // The two gun barrels. The red tips drawn further down sit at y = 0.64, the middle of the
        // barrel's end between 0.6 and 0.68.
        p.MirroredPolygon({{0.1f, 0.55f}, {0.95f, 0.6f}, {0.95f, 0.68f}, {0.1f, 0.72f}},
                          Shade(metal, 0.7f));
        p.Ellipse(-0.05f, 0.0f, 0.66f, 0.5f, hull);
        p.Ellipse(-0.1f, 0.2f, 0.45f, 0.1f, {1, 1, 1, 0.25f});
        p.Line(-0.6f, 0.0f, 0.5f, 0.0f, 0.05f, Shade(hull, 0.5f));
        for (float side : {1.0f, -1.0f}) {
            p.Line(-0.4f, 0.3f * side, 0.3f, 0.36f * side, 0.03f, Shade(hull, 0.55f));
            p.Circle(0.95f, 0.64f * side, 0.05f, {1.0f, 0.3f, 0.2f, 1});
        }
        p.Ellipse(0.32f, 0.0f, 0.26f, 0.3f, {1.0f, 0.82f, 0.3f, 1});
        p.Ellipse(0.38f, 0.1f, 0.1f, 0.08f, {1, 1, 1, 0.8f});
        // 256 texels over 4 units is 64 per unit, half the density of the small flyers.
        return ToSprite(texture, 4.0f);
    }();
    return sprite;
}

// Paints all the hull colours on the first call and picks one. These ships point up the texture,
// towards +y, while the flyers point along +x.
std::shared_ptr<engine::Sprite> SpaceArt::PlayerShipSprite(int variant) {
    static const std::vector<std::shared_ptr<engine::Sprite>> ships = [] {
        const Color hulls[] = {
            {0.35f, 0.72f, 1.0f, 1}, {1.0f, 0.58f, 0.2f, 1}, {0.4f, 0.9f, 0.5f, 1}};
        std::vector<std::shared_ptr<engine::Sprite>> made;
        for (const Color& hull : hulls) {
            auto texture = NewTexture(FLYER_PIXELS, FLYER_PIXELS, "PlayerShip");
            Pen p(*texture);
            // The engine glow comes first, so the hull hides its upper part.
            p.Glow(0.0f, -0.78f, 0.3f, {1.0f, 0.65f, 0.2f, 1});
            p.Polygon({{0.0f, 0.96f},
                       {0.22f, 0.2f},
                       {0.78f, -0.35f},
                       {0.78f, -0.58f},
                       {0.2f, -0.45f},
                       {0.12f, -0.7f},
                       {-0.12f, -0.7f},
                       {-0.2f, -0.45f},
                       {-0.78f, -0.58f},
                       {-0.78f, -0.35f},
                       {-0.22f, 0.2f}},
                      hull);
            p.Line(0.0f, -0.6f, 0.0f, 0.8f, 0.08f, {1, 1, 1, 0.85f});
            for (float side : {1.0f, -1.0f}) {
                p.Line(0.6f * side, -0.3f, 0.6f * side, 0.05f, 0.07f, Shade(hull, 0.6f));
            }
            p.Ellipse(0.0f, 0.22f, 0.11f, 0.24f, {0.2f, 0.25f, 0.4f, 1});
            p.Ellipse(0.03f, 0.3f, 0.04f, 0.1f, {0.8f, 0.95f, 1.0f, 0.9f});
            made.push_back(ToSprite(texture, FLYER_SIZE));
        }
        return made;
    }();
    // The remainder keeps the index in range, so variant 3 is ship 0 again. A negative number
    // turns into a huge unsigned one and still lands in range, but not counted back from the end.
    return ships[static_cast<std::size_t>(variant) % ships.size()];
}

std::shared_ptr<engine::Sprite> SpaceArt::GlowRingSprite() {
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        auto texture = NewTexture(128, 128, "GlowRing");
        Pen p(*texture);
        p.Glow(0.0f, 0.0f, 1.0f, {0.5f, 0.9f, 1.0f, 0.5f});
        p.Ring(0.0f, 0.0f, 0.9f, 0.1f, {0.8f, 1.0f, 1.0f, 0.9f});
        return ToSprite(texture, 1.6f);
    }();
    return sprite;
}

std::shared_ptr<Texture> SpaceArt::StarfieldTexture() {
    static const std::shared_ptr<Texture> texture = [] {
        // Starts opaque, unlike the sprites, because this is a background with nothing meant to
        // show through.
        auto made = std::make_shared<Texture>(512, 1024, Color(0, 0, 0, 1));
        made->name = "Starfield";
        Painter p(*made);
        p.VerticalGradient({0.02f, 0.02f, 0.07f, 1}, {0.07f, 0.04f, 0.16f, 1});
        p.Glow({120, 760}, 260, {0.45f, 0.15f, 0.55f, 0.22f});
        p.Glow({400, 300}, 300, {0.1f, 0.35f, 0.5f, 0.18f});
        // A generator of its own with a fixed seed, so the sky is the same from run to run.
        // Changing the number or order of the draws in the loop rearranges the stars.
        std::minstd_rand random(20240611u);
        std::uniform_real_distribution<float> x(0.0f, 512.0f);
        std::uniform_real_distribution<float> y(0.0f, 1024.0f);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < 600; ++i) {
            const float bright = unit(random);
            const Vec2 at{x(random), y(random)};
            const Color tint = bright > 0.9f ? Color(0.8f, 0.9f, 1.0f, 1) : Color(1, 1, 1, 1);
            // Squaring keeps most stars small: a brightness of 0.5 gives a radius of 0.95, and
            // only values near 1 come close to 2.
            p.FillCircle(at, 0.6f + 1.4f * bright * bright,
                         {tint.r, tint.g, tint.b, 0.35f + 0.65f * bright});
            // Roughly 3 in 100 stars pass this, so about 18 of the 600 get a halo.
            if (bright > 0.97f) p.Glow(at, 9.0f, {0.7f, 0.85f, 1.0f, 0.5f});
        }
        return made;
    }();
    return texture;
}

std::shared_ptr<Texture> SpaceArt::AsteroidTexture() {
    static const std::shared_ptr<Texture> texture = [] {
        auto made = std::make_shared<Texture>(256, 128, Color(0.5f, 0.43f, 0.36f, 1));
        made->name = "Asteroid";
        Painter p(*made);
        std::minstd_rand random(7u);
        std::uniform_real_distribution<float> x(0.0f, 256.0f);
        std::uniform_real_distribution<float> y(0.0f, 128.0f);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < 60; ++i) {
            // Between 0.75 and 1.25 times the base colour. At half opacity the patches blend into
            // uneven rock instead of standing out as discs.
            const float shade = 0.75f + 0.5f * unit(random);
            p.FillCircle({x(random), y(random)}, 6.0f + 14.0f * unit(random),
                         {0.5f * shade, 0.43f * shade, 0.36f * shade, 0.5f});
        }
        // Craters come after all the patches, so none of them is blotted out.
        for (int i = 0; i < 18; ++i) {
            const Vec2 at{x(random), y(random)};
            const float r = 3.0f + 9.0f * unit(random);
            // The light rim runs from 0.5 to 2.5 texels outside the pit, which is filled in
            // afterwards.
            p.StrokeCircle(at, r + 1.5f, 2.0f, {0.72f, 0.66f, 0.58f, 0.8f});
            p.FillCircle(at, r, {0.28f, 0.23f, 0.2f, 0.85f});
        }
        return made;
    }();
    return texture;
}

std::shared_ptr<engine::Sprite> SpaceArt::DiscSprite() {
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        auto texture = NewTexture(64, 64, "Disc");
        // Plain white, so that the colour it is drawn with decides how it looks. The disc is 0.95
        // units across once shown.
        Pen(*texture).Circle(0.0f, 0.0f, 0.95f, {1, 1, 1, 1});
        return ToSprite(texture, 1.0f);
    }();
    return sprite;
}

std::shared_ptr<engine::Sprite> SpaceArt::RingSprite() {
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        auto texture = NewTexture(256, 256, "Ring");
        // A thin white line close to the texture's edge, 0.025 * 128 = 3.2 texels wide. The larger
        // texture keeps it smooth when the ring is shown big.
        Pen(*texture).Ring(0.0f, 0.0f, 0.99f, 0.025f, {1, 1, 1, 1});
        return ToSprite(texture, 1.0f);
    }();
    return sprite;
}

std::shared_ptr<engine::Sprite> SpaceArt::BarSprite() {
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        auto texture = NewTexture(16, 128, "Bar");
        // One clear texel is left on every side, so the edge can fade out instead of being cut
        // off.
        Painter(*texture).FillRoundedRect({1, 1}, {15, 127}, 6, {1, 1, 1, 1});
        // At 128 texels per unit the bar is 0.125 wide and 1 high, so scaling its height gives the
        // length directly in units.
        return engine::Sprite::Create(texture, 128.0f);
    }();
    return sprite;
}

std::shared_ptr<engine::Sprite> SpaceArt::RoundButtonSprite() {
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        auto texture = NewTexture(128, 128, "RoundButton");
        Pen p(*texture);
        p.Circle(0.0f, 0.0f, 0.97f, {1, 1, 1, 1});
        // The ring is centred on the disc's own edge, so half of its width lies over the white.
        p.Ring(0.0f, 0.0f, 0.97f, 0.08f, {0.75f, 0.85f, 1.0f, 1});
        // No texels per unit are given, so the engine's default applies, unlike for the sprites
        // sized in world units.
        return engine::Sprite::Create(texture);
    }();
    return sprite;
}

std::shared_ptr<engine::Sprite> SpaceArt::BulletSprite() {
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        // Both sides a power of two, as nearly all pictures are: a software GL driver
        // compiles its mipmap and drawing code anew (tens of milliseconds, in the shooter's
        // first frame) for each mix of power-of-two and other sides it meets. The bolt fills
        // the middle three quarters of the height, 0.2 by 0.6 units.
        auto texture = NewTexture(32, 128, "Bullet");
        Pen p(*texture);
        // Shrinks the heights only, leaving an eighth of the texture empty above and below.
        constexpr float BOLT = 0.75f;
        p.Ellipse(0.0f, 0.0f, 0.9f, 0.95f * BOLT, {0.3f, 0.8f, 1.0f, 0.45f});
        // The bright core sits slightly above the middle, so the blue halo trails a little below
        // it.
        p.Ellipse(0.0f, 0.05f * BOLT, 0.45f, 0.85f * BOLT, {0.75f, 0.95f, 1.0f, 1.0f});
        // 32 / 160 = 0.2 wide, and the texture is 128 / 160 = 0.8 high, of which the bolt takes
        // 0.6.
        return engine::Sprite::Create(texture, 160.0f);
    }();
    return sprite;
}

std::shared_ptr<engine::Sprite> SpaceArt::ArcBulletSprite() {
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        auto texture = NewTexture(128, 64, "ArcBullet");
        Pen p(*texture);
        // A bright crescent with a soft halo.
        p.Glow(0.0f, 0.1f, 0.9f, {1.0f, 0.4f, 0.9f, 0.35f});
        // Twenty-five circles strung along a parabola. Neighbours are about 4.9 texels apart
        // across with a radius of 10.24, so they merge into one band. It peaks at y = 0.35 and
        // falls to about -0.16 at the ends.
        for (int i = -12; i <= 12; ++i) {
            const float x = static_cast<float>(i) / 13.0f;
            const float y = 0.35f - x * x * 0.6f;
            p.Circle(x, y, 0.16f, {1.0f, 0.75f, 1.0f, 1.0f});
        }
        return engine::Sprite::Create(texture, 128.0f);
    }();
    return sprite;
}

// Five round badges that differ in colour and in the white sign in the middle.
std::shared_ptr<engine::Sprite> SpaceArt::BoosterSprite(int kind) {
    static const std::vector<std::shared_ptr<engine::Sprite>> sprites = [] {
        // The position in this list is the booster's number and must match the cases of the switch
        // below.
        const Color colours[5] = {{1.0f, 0.55f, 0.15f, 1},
                                  {0.25f, 0.85f, 0.35f, 1},
                                  {0.85f, 0.35f, 1.0f, 1},
                                  {0.25f, 0.6f, 1.0f, 1},
                                  {1.0f, 0.9f, 0.2f, 1}};
        const Color white{1, 1, 1, 1};
        std::vector<std::shared_ptr<engine::Sprite>> made;
        for (int k = 0; k < 5; ++k) {
            auto texture = NewTexture(128, 128, "Booster" + std::to_string(k));
            Pen p(*texture);
            p.Glow(0.0f, 0.0f, 1.0f, Shade(colours[k], 0.8f));
            p.Circle(0.0f, 0.0f, 0.72f, Shade(colours[k], 0.55f));
            p.Ring(0.0f, 0.0f, 0.72f, 0.1f, colours[k]);
            switch (k) {
                case 0:  // three rays fanning out
                    p.Line(0.0f, -0.4f, -0.35f, 0.4f, 0.1f, white);
                    p.Line(0.0f, -0.4f, 0.0f, 0.45f, 0.1f, white);
                    p.Line(0.0f, -0.4f, 0.35f, 0.4f, 0.1f, white);
                    break;
                case 1:  // parallel lines
                    for (float x : {-0.3f, 0.0f, 0.3f}) p.Line(x, -0.4f, x, 0.4f, 0.1f, white);
                    break;
                case 2:  // an arc
                    // Seventeen overlapping dots on a parabola, from y = 0.15 in the middle down
                    // to about -0.17 at the ends.
                    for (int i = -8; i <= 8; ++i) {
                        const float x = static_cast<float>(i) / 18.0f;
                        p.Circle(x, 0.15f - x * x * 1.6f, 0.08f, white);
                    }
                    break;
                case 3:  // a plus
                    p.Line(-0.4f, 0.0f, 0.4f, 0.0f, 0.16f, white);
                    p.Line(0.0f, -0.4f, 0.0f, 0.4f, 0.16f, white);
                    break;
                // Reached only by k = 4. A sixth colour would need its own case and a higher loop
                // limit.
                default:  // a lightning bolt
                    p.Polygon({{0.1f, 0.5f},
                               {-0.3f, -0.05f},
                               {0.0f, -0.05f},
                               {-0.1f, -0.5f},
                               {0.3f, 0.1f},
                               {0.0f, 0.1f}},
                              white);
                    break;
            }
            made.push_back(ToSprite(texture, 1.0f));
        }
        return made;
    }();
    // Wraps like the ships do: kind 5 gives picture 0.
    return sprites[static_cast<std::size_t>(kind) % sprites.size()];
}

std::shared_ptr<engine::Sprite> SpaceArt::BombSprite() {
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        auto texture = NewTexture(64, 64, "Bomb");
        Pen p(*texture);
        p.Glow(0.0f, 0.0f, 1.0f, {1.0f, 0.2f, 0.1f, 0.6f});
        for (int i = 0; i < 8; ++i) {
            // Steps of an eighth of a turn, 45 degrees, in radians.
            const float a = static_cast<float>(i) * 0.785398f;
            p.Line(0.0f, 0.0f, 0.85f * std::cos(a), 0.85f * std::sin(a), 0.12f,
                   {1.0f, 0.5f, 0.2f, 1.0f});
        }
        // Covers the inner part of the spikes, so that only the stretch from 0.5 to 0.85 sticks
        // out.
        p.Circle(0.0f, 0.0f, 0.5f, {0.85f, 0.1f, 0.08f, 1.0f});
        p.Circle(-0.15f, 0.15f, 0.15f, {1.0f, 0.7f, 0.6f, 1.0f});
        return ToSprite(texture, 0.5f);
    }();
    return sprite;
}

std::shared_ptr<engine::Sprite> SpaceArt::StarSprite() {
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        auto texture = NewTexture(128, 128, "Star");
        Pen p(*texture);
        std::vector<Vec2> points;
        for (int i = 0; i < 10; ++i) {
            // Starts at 90 degrees and goes on in steps of 36, with outer and inner corners taking
            // turns, so one point is on top.
            const float a = 1.5707963f + static_cast<float>(i) * 0.6283185f;
            const float r = i % 2 == 0 ? 0.95f : 0.42f;
            // The top point reaches further from the centre than the two lower ones. Moving
            // everything down by 0.05 balances it: from 0.90 at the top to about -0.82 at the
            // bottom.
            points.push_back(p.At(r * std::cos(a), r * std::sin(a) - 0.05f));
        }
        p.Raw().FillPolygon(points.data(), static_cast<int>(points.size()), {1, 1, 1, 1});
        return ToSprite(texture, 1.0f);
    }();
    return sprite;
}

// Fills the statics ahead of use by calling each function once. A picture left out here would be
// painted when first asked for, in the middle of play.
void SpaceArt::PaintAll() {
    // The board's first frame shows these first.
    StarfieldTexture();
    // Any variant will do, as the first call paints all three hulls; the boosters below work the
    // same way.
    PlayerShipSprite(0);
    FlyerLooks();
    RoundButtonSprite();
    GlowRingSprite();
    MegaFlyerSprite();
    AsteroidTexture();
    DiscSprite();
    RingSprite();
    BarSprite();
    BulletSprite();
    ArcBulletSprite();
    BoosterSprite(0);
    BombSprite();
    StarSprite();
}
