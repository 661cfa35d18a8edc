// Pictures are painted in texture pixels around the texture's centre. A glossy bubble is a
// dark rim, a body lit from the upper left, a soft inner glow and two highlights; the specials
// keep the same gloss on their own colours so they read as bubbles of the same board.
#include "bubbles/bubble_art.h"

#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "bubbles/bubble_kinds.h"
#include "engine/core/math.h"
#include "engine/render/painter.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

using engine::Color;
using engine::Painter;
using engine::Texture;
using engine::Vec2;

namespace {

// HALF is 64 pixels, so the 0.97 rim of a glossy bubble has a radius of about 62 and leaves some
// two pixels clear before the texture's edge.
constexpr int BUBBLE_PIXELS = 128;
constexpr float HALF = BUBBLE_PIXELS / 2.0f;
const Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};

// The picture starts from an all-zero colour, so whatever a painter leaves untouched adds nothing
// to the sprite around the drawn shape.
std::shared_ptr<Texture> Blank(int width, int height, const std::string& name) {
    auto texture = std::make_shared<Texture>(width, height, Color(0.0f));
    texture->name = name;
    return texture;
}

// The second argument of Create is pixels per unit: 128 pixels over 1 unit gives 128, a 64 pixel
// symbol gives 64, and both come out one unit wide. Only the width is read, so this suits square
// textures.
std::shared_ptr<engine::Sprite> Square(std::shared_ptr<Texture> texture, float worldSize) {
    return engine::Sprite::Create(texture, static_cast<float>(texture->Width()) / worldSize);
}

// Darkens towards black by a factor and leaves alpha alone, so a translucent colour stays as
// translucent as it was.
Color Scaled(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
// Moves each channel the fraction f of its way to white: 0.2 with f = 0.45 becomes 0.2 + 0.8 *
// 0.45 = 0.56. With f from 0 to 1 a channel in range cannot pass 1.
Color Lifted(Color c, float f) {
    return {c.r + (1.0f - c.r) * f, c.g + (1.0f - c.g) * f, c.b + (1.0f - c.b) * f, c.a};
}

// Point at (x, y) in units of the half size, from the centre.
Vec2 P(float x, float y) { return {HALF + x * HALF, HALF + y * HALF}; }

// The layers go from back to front, each one smaller or fainter than the last, so their order is
// part of the picture: a larger disc painted later would hide the rim and the shading.
void PaintGloss(Painter& p, Color body) {
    p.FillCircle(P(0, 0), HALF * 0.97f, Scaled(body, 0.45f));
    p.FillCircle(P(0, 0), HALF * 0.88f, Scaled(body, 0.8f));
    // The body is shifted to the upper left, which leaves a wider band of the darker shade at the
    // lower right. Its farthest point lies 0.74 + 0.11 = 0.85 from the centre, still inside the
    // 0.88 disc.
    p.FillCircle(P(-0.08f, 0.08f), HALF * 0.74f, body);
    p.Glow(P(-0.15f, 0.18f), HALF * 0.75f, Lifted(body, 0.45f));
    p.FillEllipse(P(-0.3f, 0.45f), {HALF * 0.38f, HALF * 0.2f}, {1, 1, 1, 0.55f});
    p.FillCircle(P(-0.42f, 0.5f), HALF * 0.09f, {1, 1, 1, 0.9f});
    p.FillCircle(P(0.45f, -0.5f), HALF * 0.07f, {1, 1, 1, 0.35f});
}

// Draws a double-headed arrow: the loop handles each end in turn, with the other end giving the
// direction. The two points must differ, since normalising a zero vector gives no usable
// direction.
void Arrow(Painter& p, Vec2 from, Vec2 to, float width, Color c) {
    p.Line(from, to, width, c);
    for (const auto& [tip, back] : {std::pair{to, from}, std::pair{from, to}}) {
        const Vec2 along = glm::normalize(tip - back);
        // The direction turned by a quarter circle, used to spread the two base corners of the
        // head.
        const Vec2 side{-along.y, along.x};
        const float head = width * 2.2f;
        // The tip lies 0.6 of a head beyond the end point and the base a full head behind it, so
        // the blunt end of the line is covered. For a clearer the head is about 17 pixels and the
        // tip ends 33 from the centre, inside the blue disc of 38.
        p.FillTriangle(tip + along * head * 0.6f, tip - along * head + side * head,
                       tip - along * head - side * head, c);
    }
}

// The angle turns counter-clockwise from the horizontal. 0 marks the row; 60 and -60 follow the
// grid's diagonals, as the next row is 0.86 of a bubble away and half a bubble aside, which is
// very nearly 60 degrees.
void PaintClearer(Painter& p, float degrees) {
    PaintGloss(p, {0.93f, 0.93f, 1.0f, 1.0f});
    p.FillCircle(P(0, 0), HALF * 0.6f, {0.25f, 0.35f, 0.85f, 0.9f});
    const float a = glm::radians(degrees);
    const Vec2 d{std::cos(a), std::sin(a)};
    Arrow(p, P(0, 0) - d * HALF * 0.36f, P(0, 0) + d * HALF * 0.36f, HALF * 0.12f, WHITE);
}

// The fuse and spark come after the gloss because they start on the ball and leave it. The spark's
// centre is 1.07 half sizes from the middle, outside the round body but still within the corner of
// the square texture.
void PaintBomb(Painter& p) {
    PaintGloss(p, {0.22f, 0.22f, 0.28f, 1.0f});
    p.Line(P(0.3f, 0.55f), P(0.55f, 0.85f), HALF * 0.1f, {0.85f, 0.7f, 0.4f, 1});
    p.Glow(P(0.6f, 0.88f), HALF * 0.3f, {1.0f, 0.75f, 0.2f, 1});
    p.FillCircle(P(0.6f, 0.88f), HALF * 0.08f, {1, 1, 0.8f, 1});
    p.FillCircle(P(0, -0.05f), HALF * 0.3f, {1.0f, 0.35f, 0.2f, 0.9f});
    p.FillCircle(P(0, -0.05f), HALF * 0.14f, {1.0f, 0.9f, 0.5f, 1});
}

// The disc has an alpha of only 0.4 and there is no PaintGloss underneath, so what lies behind the
// shield stays visible through it.
void PaintSticky(Painter& p) {
    p.Glow(P(0, 0), HALF, {0.4f, 0.95f, 1.0f, 0.6f});
    p.FillCircle(P(0, 0), HALF * 0.86f, {0.15f, 0.55f, 0.7f, 0.4f});
    std::vector<Vec2> hex;
    for (int i = 0; i < 6; ++i) {
        // Starting at 30 degrees puts the second corner at 90, so the hexagon stands on a point
        // with upright sides left and right.
        const float a = glm::radians(30.0f + 60.0f * static_cast<float>(i));
        hex.push_back(P(0.55f * std::cos(a), 0.55f * std::sin(a)));
    }
    // The remainder closes the outline: the sixth line runs from corner 5 back to corner 0.
    for (int i = 0; i < 6; ++i) p.Line(hex[i], hex[(i + 1) % 6], HALF * 0.09f, {0.8f, 1, 1, 1});
    p.StrokeCircle(P(0, 0), HALF * 0.9f, HALF * 0.08f, {0.7f, 1, 1, 0.9f});
    p.FillEllipse(P(-0.3f, 0.45f), {HALF * 0.3f, HALF * 0.14f}, {1, 1, 1, 0.5f});
}

// The gold glow goes first, so that it shows only where the bubble painted over it does not reach.
void PaintMega(Painter& p) {
    p.Glow(P(0, 0), HALF, {1.0f, 0.8f, 0.2f, 0.8f});
    PaintGloss(p, {1.0f, 0.72f, 0.1f, 1.0f});
    std::vector<Vec2> star;
    // Ten corners, 36 degrees apart, alternate between the outer and inner radius; the first is a
    // tip pointing straight up.
    for (int i = 0; i < 10; ++i) {
        const float a = glm::radians(90.0f + 36.0f * static_cast<float>(i));
        const float r = i % 2 == 0 ? 0.55f : 0.24f;
        // A five-pointed star reaches 0.55 up but only about 0.44 down, so it is lowered by 0.03
        // to look centred.
        star.push_back(P(r * std::cos(a), r * std::sin(a) - 0.03f));
    }
    p.FillPolygon(star.data(), static_cast<int>(star.size()), {1.0f, 0.98f, 0.85f, 1});
}

void PaintAsteroid(Painter& p) {
    p.FillCircle(P(0, 0), HALF * 0.95f, {0.3f, 0.26f, 0.23f, 1});
    p.FillCircle(P(-0.05f, 0.05f), HALF * 0.85f, {0.55f, 0.5f, 0.45f, 1});
    // The first entry names the tuple type; the bare braces after it rely on that to be converted.
    for (const auto& [x, y, r] : {std::tuple{-0.35f, 0.2f, 0.2f},
                                  {0.3f, 0.35f, 0.14f},
                                  {0.15f, -0.35f, 0.24f},
                                  {-0.3f, -0.4f, 0.1f}}) {
        // The light disc is moved to the lower right and then mostly covered by the smaller dark
        // one, which leaves a bright crescent on that side of each crater.
        p.FillCircle(P(x + 0.03f, y - 0.03f), HALF * r, {0.72f, 0.68f, 0.62f, 1});
        p.FillCircle(P(x, y), HALF * r * 0.85f, {0.33f, 0.29f, 0.26f, 1});
    }
}

// A code missing from the table gives white rather than an error, so a new colour accepted by
// IsColor needs an entry here too.
Color BodyColor(const std::string& code) {
    // The flash colours are too dark (purple) or too pale (blue) for a body on the dark board.
    static const std::map<std::string, Color> bodies{
        {"g", {0.35f, 0.85f, 0.2f, 1}}, {"b", {0.15f, 0.6f, 1.0f, 1}},
        {"o", {1.0f, 0.55f, 0.05f, 1}}, {"p", {0.58f, 0.3f, 1.0f, 1}},
        {"r", {1.0f, 0.2f, 0.45f, 1}},  {"y", {1.0f, 0.88f, 0.1f, 1}}};
    const auto found = bodies.find(code);
    return found == bodies.end() ? WHITE : found->second;
}

// Colours are tried first, then the specials by exact code. A longer or differently numbered code,
// such as another one beginning with "mega", does not share a special's picture.
std::shared_ptr<engine::Sprite> PaintBubble(const std::string& code) {
    auto texture = Blank(BUBBLE_PIXELS, BUBBLE_PIXELS, "Bubble_" + code);
    Painter p(*texture);
    if (BubbleKinds::IsColor(code)) {
        PaintGloss(p, BodyColor(code));
    } else if (code == "h") {
        PaintClearer(p, 0.0f);
    } else if (code == "dr") {
        PaintClearer(p, 60.0f);
    } else if (code == "dl") {
        PaintClearer(p, -60.0f);
    } else if (code == "bomb") {
        PaintBomb(p);
    } else if (code == "sticky") {
        PaintSticky(p);
    } else if (code == "mega1") {
        PaintMega(p);
    } else if (code == "asteroid") {
        PaintAsteroid(p);
    } else {
        // The fallback is a thin ring at 12 percent opacity, so a code with no picture still
        // yields a valid sprite instead of nullptr.
        p.StrokeCircle(P(0, 0), HALF * 0.9f, HALF * 0.04f, {1, 1, 1, 0.12f});
    }
    return Square(texture, 1.0f);
}

// The index is a position in SymbolSprite's order list, so the two must change together: 0 is the
// circle for "r", 1 the triangle for "b", up to 4, the star for "p".
std::shared_ptr<engine::Sprite> PaintSymbol(int index) {
    auto texture = Blank(64, 64, "Symbol" + std::to_string(index));
    Painter p(*texture);
    const Vec2 c{32.0f, 32.0f};
    const Color ink{1, 1, 1, 0.95f};
    const Color shadow{0, 0, 0, 0.35f};
    // One lambda draws the shape for both the shadow and the ink, so the two cannot differ in
    // outline.
    const auto shape = [&](Vec2 offset, Color color) {
        const Vec2 o = c + offset;
        switch (index) {
            case 0:
                p.StrokeCircle(o, 13.0f, 5.0f, color);
                break;
            case 1:
                p.FillTriangle(o + Vec2(0, 15), o + Vec2(-14, -10), o + Vec2(14, -10), color);
                break;
            case 2:
                p.FillRect(o - Vec2(11, 11), o + Vec2(11, 11), color);
                break;
            case 3: {
                const Vec2 diamond[] = {o + Vec2(0, 15), o + Vec2(12, 0), o + Vec2(0, -15),
                                        o + Vec2(-12, 0)};
                p.FillPolygon(diamond, 4, color);
                break;
            }
            case 4: {
                std::vector<Vec2> star;
                for (int i = 0; i < 10; ++i) {
                    const float a = glm::radians(90.0f + 36.0f * static_cast<float>(i));
                    const float r = i % 2 == 0 ? 16.0f : 7.0f;
                    star.push_back(o + Vec2(r * std::cos(a), r * std::sin(a)));
                }
                p.FillPolygon(star.data(), 10, color);
                break;
            }
            // Index 5, the "y" symbol, lands here and is drawn as a cross.
            default:
                p.Line(o + Vec2(-11, -11), o + Vec2(11, 11), 6.0f, color);
                p.Line(o + Vec2(-11, 11), o + Vec2(11, -11), 6.0f, color);
                break;
        }
    };
    // The shadow must go first; it is 1.5 pixels to the lower right and the ink then covers all
    // but its edge.
    shape({1.5f, -1.5f}, shadow);
    shape({0, 0}, ink);
    return Square(texture, 1.0f);
}

}  // namespace

std::shared_ptr<engine::Sprite> BubbleArt::BubbleSprite(const std::string& code) {
    static std::map<std::string, std::shared_ptr<engine::Sprite>> cache;
    // Indexing inserts an empty pointer for a new code, and the reference lets the next line fill
    // that same entry. Unknown codes are cached as well, each with its own faint ring.
    auto& sprite = cache[code];
    if (!sprite) sprite = PaintBubble(code);
    return sprite;
}

std::shared_ptr<engine::Sprite> BubbleArt::SymbolSprite(const std::string& code) {
    static const std::vector<std::string> order{"r", "b", "g", "o", "p", "y"};
    static std::vector<std::shared_ptr<engine::Sprite>> symbols;
    if (symbols.empty()) {
        // All six are painted at the first call, whatever code was asked for; later calls only
        // search.
        for (int i = 0; i < 6; ++i) symbols.push_back(PaintSymbol(i));
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] == code) return symbols[i];
    }
    return nullptr;
}

std::shared_ptr<engine::Sprite> BubbleArt::LockSprite() {
    // The lambda runs once, at the first call, and the static then keeps the sprite until the
    // program ends. Callers share that one object, so a change made through the pointer would show
    // everywhere. The sprites below work the same way.
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        auto texture = Blank(BUBBLE_PIXELS, BUBBLE_PIXELS, "Lock");
        Painter p(*texture);
        const Color steel{0.78f, 0.8f, 0.86f, 1};
        p.StrokeCircle(P(0, 0), HALF * 0.98f, HALF * 0.1f, {0.35f, 0.35f, 0.4f, 0.95f});
        // The shackle is a whole ring reaching from -0.16 to 0.4 in height. The lock's body,
        // painted next with its top at 0.08, hides the lower part and leaves an arch.
        p.StrokeCircle(P(0, 0.12f), HALF * 0.28f, HALF * 0.1f, steel);
        p.FillRoundedRect(P(-0.36f, -0.5f), P(0.36f, 0.08f), HALF * 0.1f, steel);
        p.FillRoundedRect(P(-0.3f, -0.44f), P(0.3f, 0.02f), HALF * 0.08f, {0.55f, 0.57f, 0.64f, 1});
        p.FillCircle(P(0, -0.16f), HALF * 0.08f, {0.2f, 0.2f, 0.25f, 1});
        return Square(texture, 1.0f);
    }();
    return sprite;
}

std::shared_ptr<engine::Sprite> BubbleArt::RingSprite() {
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        auto texture = Blank(BUBBLE_PIXELS, BUBBLE_PIXELS, "Ring");
        Painter p(*texture);
        // The wide faint band goes under the narrow solid one and softens its edges.
        p.StrokeCircle(P(0, 0), HALF * 0.99f, HALF * 0.16f, {1, 1, 1, 0.35f});
        p.StrokeCircle(P(0, 0), HALF * 0.94f, HALF * 0.07f, WHITE);
        return Square(texture, 1.0f);
    }();
    return sprite;
}

std::shared_ptr<engine::Sprite> BubbleArt::DotSprite() {
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        auto texture = Blank(32, 32, "Dot");
        Painter p(*texture);
        p.Glow({16, 16}, 16, {1, 1, 1, 0.6f});
        // The solid core has half the glow's radius, so on a sprite one unit across it is half a
        // unit wide.
        p.FillCircle({16, 16}, 8, WHITE);
        return Square(texture, 1.0f);
    }();
    return sprite;
}

std::shared_ptr<engine::Sprite> BubbleArt::StarSprite() {
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        auto texture = Blank(BUBBLE_PIXELS, BUBBLE_PIXELS, "Star");
        Painter p(*texture);
        std::vector<Vec2> star;
        for (int i = 0; i < 10; ++i) {
            const float a = glm::radians(90.0f + 36.0f * static_cast<float>(i));
            const float r = i % 2 == 0 ? 0.95f : 0.42f;
            // Lowered by 0.05, the star reaches 0.9 up and about 0.82 down, so it sits nearly
            // centred in its texture.
            star.push_back(P(r * std::cos(a), r * std::sin(a) - 0.05f));
        }
        p.FillPolygon(star.data(), 10, WHITE);
        return Square(texture, 1.0f);
    }();
    return sprite;
}

std::shared_ptr<engine::Sprite> BubbleArt::SparkleSprite() {
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        auto texture = Blank(64, 64, "Sparkle");
        Painter p(*texture);
        p.Glow({32, 32}, 30, {1, 1, 1, 0.7f});
        p.Line({32, 4}, {32, 60}, 3, WHITE);
        p.Line({4, 32}, {60, 32}, 3, WHITE);
        return Square(texture, 1.0f);
    }();
    return sprite;
}

std::shared_ptr<engine::Sprite> BubbleArt::HandSprite() {
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        // At 128 pixels per unit this 96 by 128 picture is 0.75 units wide and one unit high.
        auto texture = Blank(96, 128, "Hand");
        Painter p(*texture);
        const Color skin{1.0f, 0.85f, 0.7f, 1};
        const Color line{0.45f, 0.3f, 0.2f, 1};
        // Each part is a dark shape with a smaller skin-coloured one on top, whose inset makes the
        // outline. The palm comes first, so the fingers and thumb painted later cut their outlines
        // into it.
        p.FillRoundedRect({30, 6}, {82, 66}, 16, line);
        p.FillRoundedRect({33, 9}, {79, 63}, 14, skin);
        p.FillRoundedRect({34, 50}, {52, 124}, 9, line);
        p.FillRoundedRect({37, 53}, {49, 121}, 6, skin);
        // The folded fingers are 14 wide but start 12 apart, so the second overlaps the first by
        // two pixels and they share one dark line.
        for (float x : {54.0f, 66.0f}) {
            p.FillRoundedRect({x, 40}, {x + 14, 78}, 7, line);
            p.FillRoundedRect({x + 2, 43}, {x + 12, 75}, 5, skin);
        }
        p.FillRoundedRect({14, 30}, {38, 46}, 7, line);
        p.FillRoundedRect({17, 33}, {36, 43}, 5, skin);
        return engine::Sprite::Create(texture, 128.0f);
    }();
    return sprite;
}

std::shared_ptr<engine::Sprite> BubbleArt::BeamSprite() {
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        auto texture = Blank(512, 32, "Beam");
        Painter p(*texture);
        for (int x = 0; x < 512; ++x) {
            // Distance to the nearer end; over the last 60 columns it fades the beam out, so that
            // column 30 has half strength.
            const float edge = std::min(static_cast<float>(x), 511.0f - static_cast<float>(x));
            const float fade = std::min(edge / 60.0f, 1.0f);
            for (int y = 0; y < 32; ++y) {
                // Close to 0.97 on the two middle rows and 0.03 on the outermost; squaring it
                // below narrows the bright core.
                const float across = 1.0f - std::abs(static_cast<float>(y) - 15.5f) / 16.0f;
                p.Blend(x, y, {0.85f, 0.95f, 1.0f, 1.0f}, fade * across * across);
            }
        }
        // 512 pixels over 20 units is 25.6 per unit, which makes the beam 1.25 units high.
        return engine::Sprite::Create(texture, 512.0f / 20.0f);
    }();
    return sprite;
}

std::shared_ptr<engine::Sprite> BubbleArt::ShockSprite() {
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        auto texture = Blank(256, 256, "Shock");
        Painter p(*texture);
        p.Glow({128, 128}, 128, {1.0f, 0.6f, 0.2f, 0.5f});
        p.StrokeCircle({128, 128}, 120, 14, {1.0f, 0.85f, 0.5f, 0.9f});
        return Square(texture, 1.0f);
    }();
    return sprite;
}

std::shared_ptr<engine::Sprite> BubbleArt::BarSprite() {
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        // 128 by 32 pixels at 128 per unit gives one unit by a quarter.
        auto texture = Blank(128, 32, "Bar");
        Painter(*texture).FillRoundedRect({1, 1}, {127, 31}, 12, WHITE);
        return engine::Sprite::Create(texture, 128.0f);
    }();
    return sprite;
}

std::shared_ptr<engine::Sprite> BubbleArt::PanelSprite() {
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        auto texture = Blank(128, 128, "Panel");
        Painter p(*texture);
        p.FillRoundedRect({1, 1}, {127, 127}, 28, {1, 1, 1, 1});
        p.FillRoundedRect({6, 64}, {122, 122}, 22, {1, 1, 1, 0.25f});
        // No pixels per unit are given here or in RoundSprite, so Create's default applies, unlike
        // for the board's pieces.
        return engine::Sprite::Create(texture);
    }();
    return sprite;
}

std::shared_ptr<engine::Sprite> BubbleArt::RoundSprite() {
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        auto texture = Blank(BUBBLE_PIXELS, BUBBLE_PIXELS, "Round");
        Painter p(*texture);
        PaintGloss(p, {0.85f, 0.88f, 1.0f, 1.0f});
        return engine::Sprite::Create(texture);
    }();
    return sprite;
}

std::shared_ptr<Texture> BubbleArt::BackdropTexture() {
    static const std::shared_ptr<Texture> texture = [] {
        auto made = std::make_shared<Texture>(256, 512, Color(0, 0, 0, 1));
        made->name = "BubbleBackdrop";
        Painter p(*made);
        p.VerticalGradient({0.02f, 0.06f, 0.16f, 1}, {0.06f, 0.22f, 0.38f, 1});
        // The centre is 28 pixels above the top edge, so only the lower part of the glow is seen,
        // reaching down to about 240.
        p.Glow({128, 540}, 300, {0.4f, 0.75f, 0.9f, 0.25f});
        // The fixed seed repeats the same bubbles at each run with the same standard library.
        std::minstd_rand random(424242u);
        std::uniform_real_distribution<float> x(0.0f, 256.0f);
        std::uniform_real_distribution<float> y(0.0f, 512.0f);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < 70; ++i) {
            // Braces evaluate from left to right, so x is always drawn before y; a call with
            // parentheses would not promise that order.
            const Vec2 at{x(random), y(random)};
            // The product of two draws favours small values: the radius runs from 1.5 to 7.5 but
            // averages 3.
            const float r = 1.5f + 6.0f * unit(random) * unit(random);
            // The outline is a quarter of the radius, but never under one pixel: bubbles with a
            // radius below 4 get the minimum.
            p.StrokeCircle(at, r, std::max(1.0f, r * 0.25f), {0.7f, 0.9f, 1.0f, 0.18f});
            p.FillCircle(at + Vec2(-r * 0.35f, r * 0.35f), r * 0.25f, {1, 1, 1, 0.22f});
        }
        return made;
    }();
    return texture;
}
