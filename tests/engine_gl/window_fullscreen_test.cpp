// Full screen on and off on an X server: the drawable the game is fitted into is the window's
// true size at every step, also when no window manager carries the request out (SDL then
// believes the window took the display's size). Needs an X display; skipped without one, and
// run by hand under a bare `Xvfb :77 -screen 0 1280x1024x24` with DISPLAY=:77.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/screen.h"
#include "engine/gl/window.h"

using namespace engine;
using namespace engine::gl;

namespace {

void PollFor(Window& window, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 10) {
        window.PollEvents();
        SDL_Delay(10);
    }
}

TEST(WindowFullscreen, TheDrawableIsTheWindowsTrueSizeAcrossF11) {
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!display || !*display || (driver && std::string(driver) != "x11")) {
        GTEST_SKIP() << "no X display";
    }
    WindowDef def = DefaultWindowDef();
    def.width = 720;
    def.height = 960;
    def.vsync = false;
    std::string error;
    std::unique_ptr<Window> window = Window::Open(def, &error);
    if (!window || window->VideoDriver() != "x11") GTEST_SKIP() << "no X11 window: " << error;
    PollFor(*window, 200);
    SDL_Rect bounds;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);

    window->ToggleFullscreen();
    PollFor(*window, 500);
    // With a window manager the window fills the display; without one it keeps its size.
    const bool filled = window->DrawableWidth() == bounds.w && window->DrawableHeight() == bounds.h;
    const bool kept = window->DrawableWidth() == 720 && window->DrawableHeight() == 960;
    EXPECT_TRUE(filled || kept) << window->DrawableWidth() << "x" << window->DrawableHeight();
    EXPECT_EQ(Screen::drawableWidth, window->DrawableWidth());
    EXPECT_LE(Screen::width, window->DrawableWidth());

    window->ToggleFullscreen();
    PollFor(*window, 500);
    EXPECT_EQ(window->DrawableWidth(), 720);
    EXPECT_EQ(window->DrawableHeight(), 960);
    EXPECT_EQ(Screen::width, 540);
    EXPECT_EQ(Screen::offsetX, 90);
}

}  // namespace
