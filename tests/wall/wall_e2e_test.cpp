// The wall game through the real arcade-four binary, headless: a replayed finger held on the
// aiming pad's centre (aiming at the wall's middle) knocks cubes down and spends balls, and
// once the 20 balls are gone the level fails and the scene loads again with a whole wall.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "tests/e2e/app_process.h"
#include "tests/e2e/temp_folder.h"

namespace {

constexpr float CUBE = 5.5f / 30.0f;
constexpr int SCREEN_HEIGHT = 960;

struct CubeState {
    int total = 0;
    int fallen = 0;  // lying more than a cube below their place in the wall
};

CubeState ReadCubes(const std::string& dump) {
    static const std::regex entry(
        "\"path\": \"LevelWallBombing/StandArea/Cubes/Cube_r(\\d+)_c(-?\\d+)\"[^}]*"
        "\"position\": \\[([-0-9.e]+), ([-0-9.e]+), ([-0-9.e]+)\\]");
    CubeState state;
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), entry);
         it != std::sregex_iterator(); ++it) {
        const int row = std::stoi((*it)[1]);
        const float y = std::stof((*it)[4]);
        ++state.total;
        if (y < row * CUBE + CUBE / 2 - CUBE) ++state.fallen;
    }
    return state;
}

std::string TextOf(const std::string& dump, const std::string& path) {
    const std::regex entry("\"path\": \"" + path + "\"[^}]*\"text\": \"([^\"]*)\"");
    std::smatch match;
    return std::regex_search(dump, match, entry) ? match[1].str() : "<none>";
}

// Screen pixels from the top-left, as replays count them, of the aiming pad's centre: its
// dumped position is in pixels from the bottom-left.
std::string PadCentreForReplay(const std::string& dir) {
    const AppRun run = RunApp({"--headless", "--game", "SmashIt", "--frames", "2", "--data-dir",
                               dir, "--dump", dir + "layout.json"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string dump = ReadTextFile(dir + "layout.json");
    const std::regex entry(
        "\"path\": \"Canvas/LevelWallBombingUI/AimTouchArea\"[^}]*\"position\": \\[([-0-9.e]+), "
        "([-0-9.e]+),");
    std::smatch match;
    EXPECT_TRUE(std::regex_search(dump, match, entry));
    const float x = std::stof(match[1]);
    const float y = SCREEN_HEIGHT - std::stof(match[2]);
    return std::to_string(x) + " " + std::to_string(y);
}

std::string WriteHoldReplay(const std::string& dir) {
    const std::string path = dir + "hold.txt";
    std::ofstream replay(path);
    replay << "# hold the finger on the pad's centre: the gun aims at the wall's middle\n"
           << "0.50 down " << PadCentreForReplay(dir) << "\n";
    return path;
}

TEST(WallE2e, HoldingTheFingerDownKnocksCubesDownAndSpendsBalls) {
    const TempFolder folder;
    const std::string& dir = folder.Path();
    const std::string replay = WriteHoldReplay(dir);
    const AppRun run =
        RunApp({"--headless", "--game", "SmashIt", "--seconds", "6", "--fixed-dt", "0.02", "--seed",
                "3", "--data-dir", dir, "--replay", replay, "--dump", dir + "dump.json"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string dump = ReadTextFile(dir + "dump.json");
    EXPECT_NE(dump.find("\"scene\": \"SmashIt\""), std::string::npos);
    const CubeState cubes = ReadCubes(dump);
    EXPECT_EQ(cubes.total, 930);
    EXPECT_GT(cubes.fallen, 30) << "the first ball's blast brings a crater down";
    // Automatic fire: a ball 0.8 s after the finger went down and every 0.8 s after that,
    // six by the sixth second.
    EXPECT_EQ(TextOf(dump, "Canvas/LevelWallBombingUI/BallsCounter/BallsCounterText"), "14");
}

TEST(WallE2e, TheTwentiethBallFailsTheLevelAndAWholeWallIsBuiltAgain) {
    const TempFolder folder;
    const std::string& dir = folder.Path();
    const std::string replay = WriteHoldReplay(dir);
    // The 20th ball goes 0.5 + 20 * 0.8 = 16.5 s into the run.
    const AppRun run =
        RunApp({"--headless", "--game", "SmashIt", "--seconds", "18", "--fixed-dt", "0.02",
                "--seed", "3", "--data-dir", dir, "--replay", replay, "--dump", dir + "dump.json"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("level failed"), std::string::npos) << run.output;
    const std::string dump = ReadTextFile(dir + "dump.json");
    EXPECT_NE(dump.find("\"scene\": \"SmashIt\""), std::string::npos);
    const CubeState cubes = ReadCubes(dump);
    EXPECT_EQ(cubes.total, 930);
    EXPECT_EQ(cubes.fallen, 0);
    EXPECT_EQ(TextOf(dump, "Canvas/LevelWallBombingUI/BallsCounter/BallsCounterText"), "20");
}

}  // namespace
