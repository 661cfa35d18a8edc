// The outline of a flat-faced shape on the screen, as lines for the smoothing's marks: a
// closed loop through the shape's corners with every corner inside it, as many sides as
// the view shows, each corner at its own depth pulled toward the eye; a shape reaching
// behind the eye, or with a corner that is not a number, is left to the lines along every edge.
#include "engine/gl/outline_on_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <vector>

using namespace engine;
using namespace engine::gl;

namespace {

constexpr float PULL = 1e-5f;

std::vector<Vec4> Corners(const Mat4& model, bool box) {
    const Mat4 viewProj = glm::perspective(glm::radians(60.0f), 540.0f / 960.0f, 0.3f, 100.0f) *
                          glm::lookAt(Vec3(0.0f, 0.0f, -10.0f), Vec3(0.0f), Vec3(0.0f, 1.0f, 0.0f));
    std::vector<Vec4> corners;
    for (int i = 0; i < (box ? 8 : 4); ++i) {
        const Vec3 local =
            box ? Vec3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f)
                : Vec3((i == 1 || i == 2) ? 0.5f : -0.5f, i >= 2 ? 0.5f : -0.5f, 0.0f);
        corners.push_back(viewProj * model * Vec4(local, 1.0f));
    }
    return corners;
}

float Cross(const Vec2& o, const Vec2& a, const Vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

TEST(OutlineOnScreen, IsAClosedLoopThroughTheCornersWithEveryCornerInside) {
    struct Case {
        const char* what;
        Mat4 model;
        bool box;
        std::size_t sides;
    };
    const Mat4 big = glm::scale(Mat4(1.0f), Vec3(1.5f));
    const Case cases[] = {
        {"a cube face on", big, true, 4},
        {"a cube from a corner",
         glm::rotate(glm::rotate(big, 0.6f, Vec3(0, 1, 0)), 0.5f, Vec3(1, 0, 0)), true, 6},
        {"a cube off to the side, tilted",
         glm::rotate(glm::translate(Mat4(1.0f), Vec3(2.5f, -3.0f, 2.0f)), 0.9f,
                     glm::normalize(Vec3(1, 2, 0.5f))),
         true, 6},
        {"a quad, slanted", glm::rotate(big, 1.2f, Vec3(0, 1, 0.2f)), false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Vec4> corners = Corners(c.model, c.box);
        std::vector<Vec3> lines;
        ASSERT_TRUE(
            AppendOutlineOnScreen(corners.data(), static_cast<int>(corners.size()), PULL, lines));
        ASSERT_EQ(lines.size(), 2 * c.sides);
        for (std::size_t i = 0; i < lines.size(); i += 2) {
            // Each side starts where the one before ends, and the last ends at the first.
            EXPECT_EQ(lines[i + 1], lines[(i + 2) % lines.size()]);
            // Every corner lies on the inner side of it (or on it).
            const Vec2 from(lines[i]);
            const Vec2 to(lines[i + 1]);
            for (const Vec4& corner : corners) {
                EXPECT_GE(Cross(from, to, Vec2(corner) / corner.w), -1e-6f);
            }
        }
        // The loop's points are the shape's corners, each at its depth, pulled.
        for (const Vec3& p : lines) {
            const bool corner = std::any_of(corners.begin(), corners.end(), [&](const Vec4& k) {
                return glm::length(Vec3(k) / k.w - Vec3(0, 0, PULL) - p) < 1e-6f;
            });
            EXPECT_TRUE(corner) << p.x << ", " << p.y;
        }
    }
}

TEST(OutlineOnScreen, WithACornerBehindTheEyeOrNotANumberItIsLeftToTheEdges) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    for (const Vec4& odd : {Vec4(0.1f, 0.1f, 0.5f, -0.5f), Vec4(nan, 0.1f, 0.5f, 1.0f),
                            Vec4(0.1f, infinity, 0.5f, 1.0f), Vec4(0.1f, 0.1f, 0.5f, nan)}) {
        std::vector<Vec4> corners = Corners(Mat4(1.0f), true);
        corners[3] = odd;
        std::vector<Vec3> lines;
        EXPECT_FALSE(AppendOutlineOnScreen(corners.data(), 8, PULL, lines));
        EXPECT_TRUE(lines.empty());
    }
}

TEST(OutlineOnScreen, AQuadSeenEdgeOnHasNone) {
    std::vector<Vec4> corners = Corners(Mat4(1.0f), false);
    for (Vec4& c : corners) c.x = 0.0f;  // its corners fall on one line
    std::vector<Vec3> lines;
    EXPECT_TRUE(AppendOutlineOnScreen(corners.data(), 4, PULL, lines));
    EXPECT_TRUE(lines.empty());
}

}  // namespace
