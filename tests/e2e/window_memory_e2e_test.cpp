// The window remembers where it was: a windowed run on SDL's offscreen driver writes its size,
// place and full-screen state to window.txt; a remembered place partly off the display comes
// back onto it, full screen is restored, and a damaged file is ignored and rewritten.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tests/e2e/app_process.h"
#include "tests/e2e/temp_folder.h"

namespace {

std::map<std::string, int> ReadWindowFile(const std::string& path) {
    std::map<std::string, int> values;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string value = line.substr(equals + 1);
        values[line.substr(0, equals)] = value == "true"    ? 1
                                         : value == "false" ? 0
                                                            : std::stoi(value);
    }
    return values;
}

class WindowMemoryE2e : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The display the app will see, as SDL reports it here.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &display), 0) << SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { unsetenv("SDL_VIDEODRIVER"); }

    std::map<std::string, int> RunWith(const std::string& remembered) {
        std::ofstream(dir + "window.txt") << remembered;
        const AppRun run = RunApp({"--frames", "3", "--data-dir", dir});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return ReadWindowFile(dir + "window.txt");
    }

    const TempFolder folder;
    const std::string dir = folder.Path() + "data/";
    SDL_Rect display{};
};

TEST_F(WindowMemoryE2e, APlacePartlyOffTheDisplayComesBackOntoIt) {
    const int x = display.x + display.w - 100;  // all but 100 points off the right edge
    std::map<std::string, int> saved =
        RunWith("x=" + std::to_string(x) + "\ny=" + std::to_string(display.y + 10) +
                "\nwidth=300\nheight=200\nfullscreen=false\n");
    EXPECT_EQ(saved["width"], 300);
    EXPECT_EQ(saved["height"], 200);
    EXPECT_EQ(saved["fullscreen"], 0);
    EXPECT_EQ(saved["x"] + saved["width"], display.x + display.w) << "moved back the least way";
    EXPECT_EQ(saved["y"], display.y + 10);
}

TEST_F(WindowMemoryE2e, FullScreenAndTheWindowedSizeAreKept) {
    std::map<std::string, int> saved =
        RunWith("x=" + std::to_string(display.x + 20) + "\ny=" + std::to_string(display.y + 30) +
                "\nwidth=320\nheight=240\nfullscreen=true\n");
    EXPECT_EQ(saved["fullscreen"], 1);
    EXPECT_EQ(saved["width"], 320) << "the size to come back to out of full screen";
    EXPECT_EQ(saved["height"], 240);
}

TEST_F(WindowMemoryE2e, ADamagedFileIsIgnoredAndRewritten) {
    std::map<std::string, int> saved = RunWith("width=lots\x01\n");
    EXPECT_EQ(saved.size(), 5u);
    EXPECT_EQ(saved["width"], 540) << "the default size";
    EXPECT_EQ(saved["fullscreen"], 0);
}

}  // namespace
