// A remembered window is put back onto a display: left alone when wholly on one, moved the
// least way onto the display it overlaps most, shrunk when larger than it.
#include "engine/gl/window_placement.h"

#include <gtest/gtest.h>

using namespace engine::gl;

namespace {

TEST(WindowPlacement, AWindowPartlyOffScreenComesBackOntoADisplay) {
    const std::vector<DisplayArea> one = {{0, 0, 1920, 1040}};
    const std::vector<DisplayArea> two = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1000}};
    struct Case {
        const char* what;
        WindowPlacement saved;
        std::vector<DisplayArea> displays;
        WindowPlacement placed;
    };
    const Case cases[] = {
        {"on screen", {100, 50, 540, 960, false}, one, {100, 50, 540, 960, false}},
        {"off the right", {1700, 50, 540, 960, true}, one, {1380, 50, 540, 960, true}},
        {"off the top left", {-300, -200, 540, 960, false}, one, {0, 0, 540, 960, false}},
        {"on an unplugged monitor", {2500, 100, 540, 960, false}, one, {1380, 80, 540, 960, false}},
        {"taller than the display", {10, 10, 540, 1400, false}, one, {10, 0, 540, 1040, false}},
        {"mostly on the second", {2900, 500, 540, 960, false}, two, {2660, 40, 540, 960, false}},
        {"no displays known", {-9000, 0, 540, 960, false}, {}, {-9000, 0, 540, 960, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlaceOnDisplays(c.saved, c.displays), c.placed) << c.what;
    }
}

}  // namespace
