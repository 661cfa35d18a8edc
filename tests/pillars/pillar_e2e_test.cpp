// Level 1 of the pillar game played by the app end to end: a replay drags the aiming slider
// toward the pillars and lets go, volley after volley. The dump at exit shows the pillars
// lost cubes, the magazine counters moved on and the level ended; the same run without the
// replay shows none of it.
#include <gtest/gtest.h>

#include <cmath>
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

PlayResult Play(const std::string& replayText, const TempFolder& folder, int seconds = 45,
                const std::string& frameSeconds = "0.02") {
    const std::string& dir = folder.Path();
    {
        std::ofstream replay(dir + "volleys.txt");
        replay << replayText;
    }
    const AppRun run =
        RunApp({"--headless", "--game", "SampleScene", "--seconds", std::to_string(seconds),
                "--fixed-dt", frameSeconds, "--seed", "3", "--data-dir", dir + "data", "--replay",
                dir + "volleys.txt", "--dump", dir + "dump.json"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    auto decoded = [](const std::string& path) {
        std::string text = ReadTextFile(path);
        if (text.rfind("\xEF\xBB\xBF", 0) == 0) text = text.substr(3);
        return text.empty() ? text : Utils::Decrypt(text);
    };
    return {ReadTextFile(dir + "dump.json"), decoded(dir + "data/scores.txt"),
            decoded(dir + "data/app_settings.txt")};
}

// What a played level 1 leaves: cubes knocked out, the loaded balls fired (a good first
// volley may win the level before the next batch is loaded), the level over.
bool LevelOnePlayedOut(const std::string& dump) {
    return StandingCubes(dump) < LEVEL_ONE_CUBES &&
           Entry(dump, "Board/CanvasBallsSubCounter/TextArea").text != "10" &&
           Entry(dump, "Canvas/Dialogs/DialogLevelCompleted").active;
}

TEST(PillarE2e, ReplayedVolleysKnockCubesOutAndEndLevelOne) {
    const TempFolder folder;
    const PlayResult played = Play(VolleyReplay(), folder);
    EXPECT_LT(StandingCubes(played.dump), LEVEL_ONE_CUBES);
    EXPECT_NE(Entry(played.dump, "Board/CanvasBallsSubCounter/TextArea").text, "10");
    EXPECT_TRUE(LevelOnePlayedOut(played.dump)) << played.dump;
    const std::string message =
        Entry(played.dump, "Canvas/Dialogs/DialogLevelCompleted/PanelMsg/TextPanel/TextMessage")
            .text;
    EXPECT_EQ(message.rfind("LEVEL 1", 0), 0u) << message;
}

TEST(PillarE2e, WithoutTheReplayNothingHappens) {
    const TempFolder folder;
    const PlayResult idle = Play("", folder);
    EXPECT_EQ(StandingCubes(idle.dump), LEVEL_ONE_CUBES);
    EXPECT_EQ(Entry(idle.dump, "Board/TotalBalls/CanvasTotalBalls/TextArea").text, "(60)");
    EXPECT_EQ(Entry(idle.dump, "Board/CanvasBallsSubCounter/TextArea").text, "10");
    EXPECT_FALSE(LevelOnePlayedOut(idle.dump));
}

TEST(PillarE2e, AWonLevelShowsItsDiamondsAndStoresTheBest) {
    const TempFolder folder;
    const PlayResult played = Play(VolleyReplay(), folder);
    ASSERT_EQ(StandingCubes(played.dump), 0) << "the replay no longer wins level 1";
    const std::string dialog = "Canvas/Dialogs/DialogLevelCompleted/";
    ASSERT_TRUE(Entry(played.dump, dialog.substr(0, dialog.size() - 1)).active);
    EXPECT_TRUE(Entry(played.dump, dialog + "PanelButtons/ButtonNextLevel").active);
    int shown = 0;
    for (int i = 1; i <= 3; ++i) {
        shown += Entry(played.dump, dialog + "Diamonds/Diamond" + std::to_string(i)).active ? 1 : 0;
    }
    EXPECT_GE(shown, 1);
    const std::regex best("\\[Diamonds\\]\n(?:[^\\[]*\n)?Level-1======([1-3])\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(played.scores, m, best)) << played.scores;
    EXPECT_EQ(std::stoi(m[1].str()), shown);
    EXPECT_NE(played.settings.find("DiamondsCount======" + std::to_string(100 + shown)),
              std::string::npos)
        << played.settings;
}

// The add-balls tool button on a 540 x 960 screen.
constexpr int ADD_BALLS_X = 492;
constexpr int ADD_BALLS_Y = 478;

TEST(PillarE2e, AToolBoughtThroughTheReplayTakesItsPrice) {
    const TempFolder folder;
    char tap[96];
    std::snprintf(tap, sizeof tap, "0.8 down %d %d\n0.85 up %d %d\n", ADD_BALLS_X, ADD_BALLS_Y,
                  ADD_BALLS_X, ADD_BALLS_Y);
    const PlayResult bought = Play(tap, folder, 2);
    EXPECT_EQ(Entry(bought.dump, "Canvas/PanelUserDiamonds/Text").text, "90");
    EXPECT_EQ(Entry(bought.dump, "Board/CanvasBallsSubCounter/TextArea").text, "20");
    EXPECT_NE(bought.settings.find("DiamondsCount======90"), std::string::npos) << bought.settings;
    const TempFolder other;
    const PlayResult idle = Play("", other, 2);
    EXPECT_EQ(Entry(idle.dump, "Canvas/PanelUserDiamonds/Text").text, "100");
}

// The x of a dumped object's position (-1000 when it is not in the dump).
float XOf(const std::string& dump, const std::string& path) {
    const std::regex entry("\\{\"path\": \"" + path + "\"[^\\n]*\"position\": \\[([-0-9.e]+)");
    std::smatch m;
    return std::regex_search(dump, m, entry) ? std::stof(m[1].str()) : -1000.0f;
}

// Left held for half a second turns the aim as far at any frame rate, and Space fires the
// volley: balls leave the magazine. Without the key lines the shooter stays straight and the
// magazine full.
TEST(PillarE2e, TheLeftArrowTurnsTheAimAndSpaceFiresTheVolleyAtAnyFrameRate) {
    const std::string keys =
        "1.00 keydown Left\n1.50 keyup Left\n1.60 keydown Space\n1.65 keyup Space\n";
    const std::string barrel = "Shooter/Barrel";
    const std::string magazine = "Board/CanvasBallsSubCounter/TextArea";
    // 0.5 s at 0.8 slider units a second, on a barrel 0.3 in front of the shooter's pivot.
    const float turned = 0.3f * std::sin(-0.4f * 89.0f * 3.14159265f / 180.0f);
    for (const char* frameSeconds : {"0.0333333", "0.0166667", "0.0069444"}) {
        SCOPED_TRACE(frameSeconds);
        const TempFolder folder;
        const PlayResult played = Play(keys, folder, 3, frameSeconds);
        EXPECT_NEAR(XOf(played.dump, barrel), turned, 0.02f);
        const std::string left = Entry(played.dump, magazine).text;
        EXPECT_LT(std::stoi(left.empty() ? "10" : left), 10) << left;

        const TempFolder other;
        const PlayResult idle = Play("", other, 3, frameSeconds);
        EXPECT_NEAR(XOf(idle.dump, barrel), 0.0f, 1e-4f);
        EXPECT_EQ(Entry(idle.dump, magazine).text, "10");
    }
}

}  // namespace
