// Pointer conversion from window coordinates (top-left origin, points) to screen pixels
// (bottom-left origin), with and without a high-DPI scale.
#include "engine/gl/input.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::gl;

namespace {

struct MouseCase {
    WindowMetrics metrics;
    Vec2 mouse;
    Vec2 expected;
};

TEST(Input, MouseAndTouchBecomeBottomLeftPixels) {
    const WindowMetrics plain{540, 960, 540, 960};
    const WindowMetrics retina{540, 960, 1080, 1920};
    const MouseCase cases[] = {
        {plain, {0, 0}, {0, 960}},        // top-left corner
        {plain, {0, 960}, {0, 0}},        // bottom-left corner
        {plain, {270, 480}, {270, 480}},  // centre
        {plain, {540, 100}, {540, 860}},  {retina, {0, 0}, {0, 1920}},
        {retina, {270, 480}, {540, 960}}, {retina, {100, 900}, {200, 120}},
    };
    for (const MouseCase& c : cases) {
        const Vec2 p = MouseToScreen(c.mouse.x, c.mouse.y, c.metrics);
        EXPECT_FLOAT_EQ(p.x, c.expected.x);
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
    }
    const Vec2 touch = TouchToScreen(0.25f, 0.75f, retina);
    EXPECT_FLOAT_EQ(touch.x, 270.0f);
    EXPECT_FLOAT_EQ(touch.y, 480.0f);
    const Vec2 replay = TopLeftPixelsToScreen(10.0f, 20.0f, 960);
    EXPECT_FLOAT_EQ(replay.x, 10.0f);
    EXPECT_FLOAT_EQ(replay.y, 940.0f);
}

}  // namespace
