// The tiles that hold the outlines to smooth: everything along an edge is inside them, what is
// far from every edge is not, and edges that run behind the eye or far off the screen are cut.
// And the tiles a shape covers, taken out of a set: only those whose every pixel it draws.
#include "engine/gl/screen_tiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::gl;

namespace {

constexpr int W = 540;
constexpr int H = 960;
constexpr float REACH = 2.5f;

// A point of the screen (pixels) in clip space, `w` away.
Vec4 Clip(float x, float y, float w = 1.0f) {
    return {(x / W * 2.0f - 1.0f) * w, (y / H * 2.0f - 1.0f) * w, 0.0f, w};
}

bool Covered(const std::vector<PixelRect>& rects, int x, int y) {
    for (const PixelRect& r : rects) {
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
    }
    return false;
}

TEST(ScreenTiles, AnEdgeIsCoveredAlongItsLengthAndNothingFarFromIt) {
    struct Case {
        const char* what;
        Vec2 from, to;
    };
    const Case cases[] = {
        {"level", {10, 100}, {500, 100}},
        {"upright", {300, 20}, {300, 900}},
        {"slanted", {40, 900}, {500, 60}},
        {"short", {270, 480}, {272, 481}},
    };
    for (const Case& c : cases) {
        ScreenTiles tiles;
        tiles.Reset(W, H);
        tiles.AddSegment(Clip(c.from.x, c.from.y, 2.0f), Clip(c.to.x, c.to.y, 2.0f), REACH);
        const std::vector<PixelRect> rects = tiles.Rects();
        for (int i = 0; i <= 100; ++i) {
            const Vec2 p = c.from + (c.to - c.from) * (static_cast<float>(i) / 100.0f);
            for (const Vec2 off :
                 {Vec2(0, 0), Vec2(REACH, 0), Vec2(-REACH, 0), Vec2(0, REACH), Vec2(0, -REACH)}) {
                const Vec2 q = p + off;
                if (q.x < 0 || q.y < 0 || q.x >= W || q.y >= H) continue;
                EXPECT_TRUE(Covered(rects, static_cast<int>(q.x), static_cast<int>(q.y)))
                    << c.what << " at " << q.x << ", " << q.y;
            }
        }
        // Two tiles and more away from the segment's box, nothing is covered.
        const float margin = ScreenTiles::TILE * 2.0f;
        int far = 0;
        for (int y = 0; y < H; y += 8) {
            for (int x = 0; x < W; x += 8) {
                const bool away = x < std::min(c.from.x, c.to.x) - margin ||
                                  x > std::max(c.from.x, c.to.x) + margin ||
                                  y < std::min(c.from.y, c.to.y) - margin ||
                                  y > std::max(c.from.y, c.to.y) + margin;
                if (away && Covered(rects, x, y)) ++far;
            }
        }
        EXPECT_EQ(far, 0) << c.what;
    }
}

TEST(ScreenTiles, EdgesBehindTheEyeOrPastTheScreenAreCut) {
    ScreenTiles tiles;
    tiles.Reset(W, H);
    // Wholly behind the eye (in front of the near plane's other side): nothing.
    tiles.AddSegment({0.1f, 0.1f, -2.0f, 1.0f}, {-0.1f, 0.2f, -3.0f, 1.5f}, REACH);
    EXPECT_TRUE(tiles.Empty());
    EXPECT_TRUE(tiles.Rects().empty());

    // From a point on the screen to one behind the eye: the part in front counts, and the
    // cut keeps it on the screen's side it runs to.
    tiles.AddSegment(Clip(270, 480), {0.0f, -0.5f, -2.0f, 0.5f}, REACH);
    EXPECT_FALSE(tiles.Empty());
    EXPECT_TRUE(Covered(tiles.Rects(), 270, 480));

    // A line far wider than the screen: only its part on the screen, as one run of tiles.
    ScreenTiles wide;
    wide.Reset(W, H);
    wide.AddSegment(Clip(-50000, 300), Clip(60000, 300), REACH);
    const std::vector<PixelRect> rects = wide.Rects();
    ASSERT_FALSE(rects.empty());
    for (const PixelRect& r : rects) {
        EXPECT_GE(r.x, 0);
        EXPECT_LE(r.x + r.width, W);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.y + r.height, H);
    }
    EXPECT_TRUE(Covered(rects, 0, 300));
    EXPECT_TRUE(Covered(rects, W - 1, 300));
    EXPECT_FALSE(Covered(rects, 270, 600));
}

TEST(ScreenTiles, RunsOfTilesJoinIntoFewRectangles) {
    ScreenTiles tiles;
    tiles.Reset(W, H);
    // An upright edge gives the same run in every row: one rectangle. A box gives one more.
    tiles.AddSegment(Clip(100, 50), Clip(100, 800), REACH);
    tiles.AddRect({400, 400, 50, 50});
    const std::vector<PixelRect> rects = tiles.Rects();
    EXPECT_EQ(rects.size(), 2u);
    EXPECT_TRUE(Covered(rects, 100, 50));
    EXPECT_TRUE(Covered(rects, 100, 800));
    EXPECT_TRUE(Covered(rects, 449, 449));
    EXPECT_FALSE(Covered(rects, 270, 200));
}

TEST(ScreenTiles, ACoveringHoldsEveryTileInAFewRectanglesThatDoNotOverlap) {
    ScreenTiles tiles;
    tiles.Reset(W, H);
    // Scattered spots, a diagonal and a block: far more runs than rectangles allowed.
    for (int i = 0; i < 12; ++i) tiles.AddRect({(i * 97) % (W - 10), (i * 211) % (H - 10), 8, 8});
    tiles.AddSegment(Clip(20, 100), Clip(500, 900), REACH);
    tiles.AddRect({300, 200, 120, 90});
    const std::vector<PixelRect> runs = tiles.Rects();
    ASSERT_GT(runs.size(), 6u);
    for (const std::size_t most : {std::size_t{1}, std::size_t{3}, std::size_t{6}}) {
        SCOPED_TRACE(most);
        const std::vector<PixelRect> covering = tiles.Covering(most);
        EXPECT_LE(covering.size(), most);
        for (const PixelRect& run : runs) {
            for (int y = run.y; y < run.y + run.height; y += 8) {
                for (int x = run.x; x < run.x + run.width; x += 8) {
                    ASSERT_TRUE(Covered(covering, x, y)) << x << ", " << y;
                }
            }
        }
        for (std::size_t a = 0; a < covering.size(); ++a) {
            for (std::size_t b = a + 1; b < covering.size(); ++b) {
                EXPECT_FALSE(covering[a].Overlaps(covering[b]));
            }
        }
    }
    // One rectangle is the box around them all; more take in fewer pixels.
    long one = 0;
    long six = 0;
    for (const PixelRect& r : tiles.Covering(1)) one += static_cast<long>(r.width) * r.height;
    for (const PixelRect& r : tiles.Covering(6)) six += static_cast<long>(r.width) * r.height;
    EXPECT_LT(six, one);
    EXPECT_GE(six, tiles.MarkedPixels());
}

struct Cover {
    const char* name;
    std::vector<Vec2> polygon;  // pixels
    int fewestTaken;            // tiles
    int mostTaken;
};

// A regular polygon of `corners` points around the screen's middle, counter-clockwise.
std::vector<Vec2> RoundPolygon(int corners, float radius) {
    std::vector<Vec2> points;
    for (int i = 0; i < corners; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(corners);
        points.push_back({W / 2 + radius * std::cos(angle), H / 2 + radius * std::sin(angle)});
    }
    return points;
}

class UnmarkInside : public ::testing::TestWithParam<Cover> {};

TEST_P(UnmarkInside, TakesOnlyTilesWhoseEveryPixelCentreIsInside) {
    const Cover& c = GetParam();
    ScreenTiles tiles;
    tiles.Reset(W, H);
    tiles.AddRect({0, 0, W, H});
    tiles.UnmarkInside(c.polygon.data(), static_cast<int>(c.polygon.size()));
    const std::vector<PixelRect> left = tiles.Rects();
    auto inside = [&c](float x, float y) {
        const std::size_t n = c.polygon.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2 a = c.polygon[i];
            const Vec2 b = c.polygon[(i + 1) % n];
            if ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) <= 0.0f) return false;
        }
        return true;
    };
    int taken = 0;
    for (int y0 = 0; y0 < H; y0 += ScreenTiles::TILE) {
        for (int x0 = 0; x0 < W; x0 += ScreenTiles::TILE) {
            if (Covered(left, x0, y0)) continue;
            ++taken;
            for (int y = y0; y < std::min(y0 + ScreenTiles::TILE, H); ++y) {
                for (int x = x0; x < std::min(x0 + ScreenTiles::TILE, W); ++x) {
                    ASSERT_TRUE(inside(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f))
                        << "pixel " << x << ", " << y << " of a tile taken";
                }
            }
        }
    }
    EXPECT_GE(taken, c.fewestTaken);
    EXPECT_LE(taken, c.mostTaken);
    EXPECT_EQ(tiles.Empty(), taken == 17 * 30);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, UnmarkInside,
    ::testing::Values(
        // Exactly the screen: the centres of its edge pixels lie half a pixel inside.
        Cover{"TheScreen", {{0, 0}, {W, 0}, {W, H}, {0, H}}, 17 * 30, 17 * 30},
        // Far past it on every side.
        Cover{"PastTheScreen",
              {{-5000, -5000}, {5000, -5000}, {5000, 5000}, {-5000, 5000}},
              17 * 30,
              17 * 30},
        // A slanted triangle: the tiles across its edges stay.
        Cover{"ATriangle", {{40, 60}, {500, 200}, {150, 900}}, 60, 200},
        // Its edges a hair inside the first and last column: those stay.
        Cover{"JustShortOfTheSides",
              {{0.45f, 0}, {W - 0.45f, 0}, {W - 0.45f, H}, {0.45f, H}},
              15 * 30,
              15 * 30},
        // Given clockwise, or with no area: nothing is sure to be covered.
        Cover{"Clockwise", {{0, 0}, {0, H}, {W, H}, {W, 0}}, 0, 0},
        Cover{"NoArea", {{10, 10}, {300, 300}, {500, 500}}, 0, 0},
        // A hull of as many corners as a shape may have, and one of more, which it cannot hold.
        Cover{"SixteenCorners", RoundPolygon(16, 250.0f), 100, 190},
        Cover{"SeventeenCorners", RoundPolygon(17, 250.0f), 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
