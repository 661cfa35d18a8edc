// Level 1 of the pillar game played by the app end to end: a replay drags the aiming slider
// toward the pillars and lets go, volley after volley. The dump at exit shows the pillars
// lost cubes, the magazine counters moved on and the level ended; the same run without the
// replay shows none of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/utils.h"
#include "tests/e2e/app_process.h"
#include "tests/e2e/temp_folder.h"

namespace {

// Level 1's cubes before the first volley.
constexpr int LEVEL_ONE_CUBES = 12;
// Where the aiming slider lies on a 540 x 960 screen (pixels from the top-left), and the
// slider positions that point at level 1's pillars.
constexpr int SLIDER_Y = 878;
const std::vector<int> AIMS = {294, 247, 254, 270, 294, 247, 270};

std::string VolleyReplay() {
    std::ostringstream out;
    double t = 1.5;
    int previous = 270;
    for (int x : AIMS) {
        char lines[256];
        std::snprintf(lines, sizeof lines,
                      "%.2f down %d %d\n%.2f drag %d %d\n%.2f drag %d %d\n%.2f up %d %d\n", t,
                      previous, SLIDER_Y, t + 0.05, (previous + x) / 2, SLIDER_Y, t + 0.1, x,
                      SLIDER_Y, t + 0.15, x, SLIDER_Y);
        out << lines;
        previous = x;
        t += 6.0;
    }
    return out.str();
}

struct DumpEntry {
    bool active = false;
    std::string text;
};

// The entry of a path in the dump (inactive and empty when absent).
DumpEntry Entry(const std::string& dump, const std::string& path) {
    const std::regex entry("\\{\"path\": \"" + path + "\", \"active\": (true|false)[^\\n]*");
    std::smatch m;
    DumpEntry found;
    if (!std::regex_search(dump, m, entry)) return found;
    found.active = m[1].str() == "true";
    const std::string line = m[0].str();
    const std::size_t at = line.find("\"text\": \"");
    if (at != std::string::npos) {
        const std::size_t from = at + 9;
        found.text = line.substr(from, line.rfind('"') - from);
    }
    return found;
}

// Cubes still standing: active cube entries under the pillars.
int StandingCubes(const std::string& dump) {
    const std::regex cube(
        "\"path\": \"Runtime/Pillars/[^/\"]+/Elements/Cube[0-9]+\", \"active\": true");
    return static_cast<int>(std::distance(std::sregex_iterator(dump.begin(), dump.end(), cube),
                                          std::sregex_iterator()));
}

struct PlayResult {
    std::string dump;
    std::string scores;
    std::string settings;
};

PlayResult Play(bool withReplay, const TempFolder& folder) {
    const std::string& dir = folder.Path();
    {
        std::ofstream replay(dir + "volleys.txt");
        if (withReplay) replay << VolleyReplay();
    }
    const AppRun run = RunApp({"--headless", "--game", "SampleScene", "--seconds", "45",
                               "--fixed-dt", "0.02", "--seed", "3", "--data-dir", dir + "data",
                               "--replay", dir + "volleys.txt", "--dump", dir + "dump.json"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    auto decoded = [](const std::string& path) {
        std::string text = ReadTextFile(path);
        if (text.rfind("\xEF\xBB\xBF", 0) == 0) text = text.substr(3);
        return text.empty() ? text : Utils::Decrypt(text);
    };
    return {ReadTextFile(dir + "dump.json"), decoded(dir + "data/scores.txt"),
            decoded(dir + "data/app_settings.txt")};
}

// What a played level 1 leaves: cubes knocked out, counters moved on, the level over.
bool LevelOnePlayedOut(const std::string& dump) {
    return StandingCubes(dump) < LEVEL_ONE_CUBES &&
           Entry(dump, "Board/TotalBalls/CanvasTotalBalls/TextArea").text != "(60)" &&
           Entry(dump, "Canvas/Dialogs/DialogLevelCompleted").active;
}

TEST(PillarE2e, ReplayedVolleysKnockCubesOutAndEndLevelOne) {
    const TempFolder folder;
    const PlayResult played = Play(true, folder);
    EXPECT_LT(StandingCubes(played.dump), LEVEL_ONE_CUBES);
    EXPECT_NE(Entry(played.dump, "Board/TotalBalls/CanvasTotalBalls/TextArea").text, "(60)");
    EXPECT_TRUE(LevelOnePlayedOut(played.dump)) << played.dump;
    const std::string message =
        Entry(played.dump, "Canvas/Dialogs/DialogLevelCompleted/PanelMsg/TextPanel/TextMessage")
            .text;
    EXPECT_EQ(message.rfind("LEVEL 1", 0), 0u) << message;
}

TEST(PillarE2e, WithoutTheReplayNothingHappens) {
    const TempFolder folder;
    const PlayResult idle = Play(false, folder);
    EXPECT_EQ(StandingCubes(idle.dump), LEVEL_ONE_CUBES);
    EXPECT_EQ(Entry(idle.dump, "Board/TotalBalls/CanvasTotalBalls/TextArea").text, "(60)");
    EXPECT_FALSE(LevelOnePlayedOut(idle.dump));
}

}  // namespace
