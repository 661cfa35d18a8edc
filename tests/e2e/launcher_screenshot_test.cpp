// The launcher rendered without a display (SDL's offscreen driver): the picture is not blank
// and the game buttons are where the layout puts them.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <set>

#include "tests/e2e/app_process.h"
#include "tests/e2e/temp_folder.h"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(SDL_Surface* surface, int x, int y) {
    Uint8 r = 0, g = 0, b = 0;
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    Uint32 value = 0;
    std::memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return {r, g, b};
}

int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

TEST(LauncherScreenshot, ShowsTitleAndFourButtons) {
    const TempFolder folder;
    const std::string& dir = folder.Path();
    const std::string png = dir + "launcher.png";
    const AppRun run = RunApp({"--screenshot", png, "--frames", "3", "--data-dir", dir});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    SDL_Surface* surface = IMG_Load(png.c_str());
    ASSERT_NE(surface, nullptr) << IMG_GetError();
    EXPECT_EQ(surface->w, 540);
    EXPECT_EQ(surface->h, 960);

    std::set<int> colours;
    for (int y = 0; y < surface->h; y += 7) {
        for (int x = 0; x < surface->w; x += 7) {
            const Rgb p = PixelAt(surface, x, y);
            colours.insert((p.r / 16) << 8 | (p.g / 16) << 4 | (p.b / 16));
        }
    }
    EXPECT_GT(colours.size(), 30u) << "the picture looks blank";

    // The cards are 470 x 140 pixels, 160 apart, the first centred 390 pixels from the top;
    // their right ends (past the texts) show the card's tint, well apart from the backdrop.
    for (int card = 0; card < 4; ++card) {
        const int y = 390 + card * 160;
        const Rgb inside = PixelAt(surface, 470, y);
        const Rgb outside = PixelAt(surface, 10, y);
        EXPECT_GT(Distance(inside, outside), 60) << "card " << card;
    }
    // The title's yellow letters sit in the top quarter.
    bool yellow = false;
    for (int x = 80; x < 460 && !yellow; ++x) {
        const Rgb p = PixelAt(surface, x, 140);
        yellow = p.r > 200 && p.g > 160 && p.b < 140;
    }
    EXPECT_TRUE(yellow);
    SDL_FreeSurface(surface);
}

}  // namespace
