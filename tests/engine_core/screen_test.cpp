// The portrait logical screen fitted into windows of every shape, and pointers brought onto it.
#include "engine/core/screen.h"

#include <gtest/gtest.h>

#include "engine/core/screen_pointer_filter.h"

using engine::PointerEvent;
using engine::Screen;
using engine::Vec2;

namespace {

struct FitCase {
    int drawableWidth, drawableHeight;
    int width, height, offsetX, offsetY;
};

TEST(Screen, FitsTheLargestPortraitScreenCentredInAnyDrawable) {
    const FitCase cases[] = {
        {540, 960, 540, 960, 0, 0},       // the phone shape fills it
        {900, 600, 333, 592, 283, 4},     // landscape: backdrop left and right
        {1920, 1080, 603, 1072, 658, 4},  // full screen
        {720, 960, 540, 960, 90, 0},      // wider than portrait
        {540, 1400, 540, 960, 0, 220},    // taller than portrait
        {5, 5, 5, 5, 0, 0},               // smaller than one unit of the shape
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.drawableWidth) + "x" + std::to_string(c.drawableHeight));
        Screen::FitInto(c.drawableWidth, c.drawableHeight);
        EXPECT_EQ(Screen::width, c.width);
        EXPECT_EQ(Screen::height, c.height);
        EXPECT_EQ(Screen::offsetX, c.offsetX);
        EXPECT_EQ(Screen::offsetY, c.offsetY);
        EXPECT_EQ(Screen::drawableWidth, c.drawableWidth);
    }
    Screen::SetExactly(540, 960);
}

TEST(ScreenPointerFilter, IgnoresPointersDownOnTheBackdropAndHoldsDragsAtTheEdge) {
    Screen::FitInto(900, 600);  // the screen spans x 283..616, y 4..596 of the drawable
    engine::ScreenPointerFilter filter;
    // Down on the screen: moved into its own pixels.
    auto down = filter.Map({PointerEvent::Kind::DOWN, {300.0f, 100.0f}, 0});
    ASSERT_TRUE(down);
    EXPECT_EQ(down->position, Vec2(17.0f, 96.0f));
    // Dragged onto the backdrop and released there: held at the screen's edge.
    auto drag = filter.Map({PointerEvent::Kind::DRAG, {10.0f, 700.0f}, 0});
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->position, Vec2(0.0f, 592.0f));
    auto up = filter.Map({PointerEvent::Kind::UP, {10.0f, 700.0f}, 0});
    ASSERT_TRUE(up);
    EXPECT_EQ(up->position, Vec2(0.0f, 592.0f));
    // Another finger down on the backdrop: nothing of it passes, even once it moves onto the
    // screen, until it has lifted.
    EXPECT_FALSE(filter.Map({PointerEvent::Kind::DOWN, {100.0f, 300.0f}, 1}));
    EXPECT_FALSE(filter.Map({PointerEvent::Kind::DRAG, {400.0f, 300.0f}, 1}));
    EXPECT_FALSE(filter.Map({PointerEvent::Kind::UP, {400.0f, 300.0f}, 1}));
    auto again = filter.Map({PointerEvent::Kind::DOWN, {400.0f, 300.0f}, 1});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pointerId, 1);
    Screen::SetExactly(540, 960);
}

}  // namespace
