// The launcher rendered without a display (SDL's offscreen driver): the picture is not blank
// and the game buttons are where the layout puts them.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <string>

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

int Distance(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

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

// The world position of a dumped object (x, y), from the line of its path.
bool DumpedPosition(const std::string& dump, const std::string& path, float& x, float& y) {
    const std::regex line("\"path\": \"" + path +
                          "\", [^\\n]*\"position\": \\[([-0-9.e]+), ([-0-9.e]+),");
    std::smatch m;
    if (!std::regex_search(dump, m, line)) return false;
    x = std::stof(m[1]);
    y = std::stof(m[2]);
    return true;
}

// A landscape window shows the portrait screen whole, centred, with the backdrop beside it:
// the title stays above the cards, and a click on a card's centre (in window pixels) starts
// its game.
TEST(LauncherScreenshot, AWideWindowShowsThePortraitScreenWholeAndClicksLandOnTheCards) {
    const TempFolder folder;
    const std::string& dir = folder.Path();
    const std::string png = dir + "wide.png";
    const AppRun run = RunApp({"--screenshot", png, "--frames", "3", "--size", "900x600",
                               "--data-dir", dir, "--dump", dir + "wide.json"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string dump = ReadTextFile(dir + "wide.json");
    float cx = 0, cy = 0, titleX = 0, titleY = 0, cardX = 0, cardY = 0, wallX = 0, wallY = 0;
    ASSERT_TRUE(DumpedPosition(dump, "Canvas", cx, cy));
    ASSERT_TRUE(DumpedPosition(dump, "Canvas/Title", titleX, titleY));
    ASSERT_TRUE(DumpedPosition(dump, "Canvas/Games/ButtonSpaceShooter", cardX, cardY));
    ASSERT_TRUE(DumpedPosition(dump, "Canvas/Games/ButtonSmashIt", wallX, wallY));
    // The canvas sits at the centre of the portrait screen: 600 pixels high at most, 9 : 16.
    const float width = 2.0f * cx;
    const float height = 2.0f * cy;
    EXPECT_LE(height, 600.0f);
    EXPECT_GT(height, 580.0f);
    EXPECT_NEAR(width / height, 9.0f / 16.0f, 1e-3f);
    // The title above the first card by more than half a card (140 of 1920 units high).
    EXPECT_GT(titleY - cardY, 70.0f * height / 1920.0f + 10.0f);
    EXPECT_LT(titleY, height);
    EXPECT_GT(wallY, 0.0f);

    SDL_Surface* surface = IMG_Load(png.c_str());
    ASSERT_NE(surface, nullptr) << IMG_GetError();
    EXPECT_EQ(surface->w, 900);
    EXPECT_EQ(surface->h, 600);
    const int left = static_cast<int>((900.0f - width) / 2.0f);
    // The backdrop is one quiet colour on both sides; the screen's first card is not.
    const Rgb backdrop = PixelAt(surface, 10, 300);
    EXPECT_LT(Distance(backdrop, PixelAt(surface, 890, 50)), 6);
    EXPECT_LT(backdrop.r + backdrop.g + backdrop.b, 90);
    const int cardRow = static_cast<int>(600.0f - (600.0f - height) / 2.0f - cardY);
    EXPECT_GT(Distance(PixelAt(surface, left + static_cast<int>(width * 0.85f), cardRow), backdrop),
              60);
    SDL_FreeSurface(surface);

    // A click at the Smash It card's centre, in window pixels from the top-left corner.
    const float clickX = left + wallX;
    const float clickY = 600.0f - ((600.0f - height) / 2.0f + wallY);
    std::ofstream(dir + "click.txt") << "0.05 down " << clickX << " " << clickY << "\n0.1 up "
                                     << clickX << " " << clickY << "\n";
    const AppRun click = RunApp({"--headless", "--frames", "20", "--size", "900x600", "--data-dir",
                                 dir, "--replay", dir + "click.txt", "--dump", dir + "click.json"});
    ASSERT_EQ(click.exitCode, 0) << click.output;
    EXPECT_NE(ReadTextFile(dir + "click.json").find("\"scene\": \"SmashIt\""), std::string::npos);
    // The same click on the backdrop beside the screen presses nothing.
    std::ofstream(dir + "beside.txt")
        << "0.05 down 20 " << clickY << "\n0.1 up 20 " << clickY << "\n";
    const AppRun beside =
        RunApp({"--headless", "--frames", "20", "--size", "900x600", "--data-dir", dir, "--replay",
                dir + "beside.txt", "--dump", dir + "beside.json"});
    ASSERT_EQ(beside.exitCode, 0) << beside.output;
    EXPECT_NE(ReadTextFile(dir + "beside.json").find("\"scene\": \"Launcher\""), std::string::npos);
}

}  // namespace
