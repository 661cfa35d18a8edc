// Keys through the real arcade-four binary, fed by replay key lines: the launcher's focus
// moves and presses, the space ship flies with an arrow key the same way at any frame rate,
// and the wall game's gun turns with an arrow and fires on Space. Each is checked against the
// same run without its key lines.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "tests/e2e/app_process.h"
#include "tests/e2e/temp_folder.h"

namespace {

// The run's scene dump, after a replay of `replayLines` (none: no replay at all).
std::string DumpAfter(const std::string& dir, const std::vector<std::string>& args,
                      const std::string& replayLines) {
    std::vector<std::string> all = {"--headless", "--data-dir", dir, "--dump", dir + "dump.json"};
    all.insert(all.end(), args.begin(), args.end());
    if (!replayLines.empty()) {
        std::ofstream(dir + "keys.txt") << replayLines;
        all.insert(all.end(), {"--replay", dir + "keys.txt"});
    }
    const AppRun run = RunApp(all);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return ReadTextFile(dir + "dump.json");
}

std::string FieldOf(const std::string& dump, const std::string& path, const std::string& field) {
    const std::regex entry("\"path\": \"" + path + "\"[^}]*\"" + field +
                           "\": ([^,}]+|\\[[^\\]]*\\])");
    std::smatch match;
    return std::regex_search(dump, match, entry) ? match[1].str() : "<none>";
}

float XOf(const std::string& dump, const std::string& path) {
    const std::string position = FieldOf(dump, path, "position");
    return position == "<none>" ? -1000.0f : std::stof(position.substr(1));
}

constexpr const char* DOWN_TWICE =
    "0.10 keydown Down\n0.15 keyup Down\n"
    "0.20 keydown Down\n0.25 keyup Down\n";

TEST(KeysE2e, TheLauncherFocusMovesWithTheArrowsAndEnterStartsTheGame) {
    const TempFolder folder;
    const std::string& dir = folder.Path();
    const std::string focused = DumpAfter(dir, {"--seconds", "0.5"}, DOWN_TWICE);
    // The first key shows the focus on the top card; the second moves it one card down.
    EXPECT_NE(
        focused.find("\"path\": \"Canvas/Games/ButtonBubbleShooter/KeyFocus\", \"active\": true"),
        std::string::npos)
        << focused;

    const std::string started =
        DumpAfter(dir, {"--seconds", "0.6"},
                  std::string(DOWN_TWICE) + "0.30 keydown Return\n0.35 keyup Return\n");
    EXPECT_NE(started.find("\"scene\": \"BubbleShooter\""), std::string::npos);

    const std::string untouched = DumpAfter(dir, {"--seconds", "0.6"}, "");
    EXPECT_NE(untouched.find("\"scene\": \"Launcher\""), std::string::npos);
    EXPECT_EQ(untouched.find("KeyFocus"), std::string::npos);
}

TEST(KeysE2e, EscFromAGameGoesBackToTheLauncher) {
    const TempFolder folder;
    const std::string dump = DumpAfter(folder.Path(), {"--game", "SmashIt", "--seconds", "0.5"},
                                       "0.2 keydown Escape\n0.25 keyup Escape\n");
    EXPECT_NE(dump.find("\"scene\": \"Launcher\""), std::string::npos);
}

TEST(KeysE2e, TheRightArrowFliesTheShipTheSameWayAtAnyFrameRate) {
    const TempFolder folder;
    const std::string& dir = folder.Path();
    const std::string still =
        DumpAfter(dir, {"--game", "SpaceShooter", "--seconds", "1.2", "--seed", "3"}, "");
    const float start = XOf(still, "SpacePlayer");
    ASSERT_GT(start, -1000.0f) << still.substr(0, 2000);
    float moved[3] = {};
    const char* rates[] = {"0.0333333", "0.0166667", "0.0069444"};
    for (int i = 0; i < 3; ++i) {
        const std::string dump = DumpAfter(
            dir,
            {"--game", "SpaceShooter", "--seconds", "1.2", "--seed", "3", "--fixed-dt", rates[i]},
            "0.5 keydown Right\n0.8 keyup Right\n");
        moved[i] = XOf(dump, "SpacePlayer") - start;
    }
    EXPECT_GT(moved[0], 2.0f) << "0.3 s at 0.9 board widths a second";
    EXPECT_NEAR(moved[1], moved[0], 0.25f);
    EXPECT_NEAR(moved[2], moved[0], 0.25f);
}

TEST(KeysE2e, TheArrowTurnsTheWallGunAndSpaceFiresIt) {
    const TempFolder folder;
    const std::string& dir = folder.Path();
    const std::string counter = "Canvas/LevelWallBombingUI/BallsCounter/BallsCounterText";
    const std::string mark = "LevelWallBombing/StandArea/TargetMark";
    auto args = [](const char* frameSeconds) {
        return std::vector<std::string>{"--game",     "SmashIt",    "--seconds", "3",
                                        "--fixed-dt", frameSeconds, "--seed",    "3"};
    };
    const std::string idle = DumpAfter(dir, args("0.02"), "");
    EXPECT_EQ(FieldOf(idle, counter, "text"), "\"20\"");

    // Automatic fire while Space is held: a ball 0.8 s after it went down and every 0.8 s.
    // The mark moves as far along the wall at any frame rate.
    float markX[3] = {};
    const char* rates[] = {"0.0333333", "0.0166667", "0.0069444"};
    for (int i = 0; i < 3; ++i) {
        const std::string played = DumpAfter(
            dir, args(rates[i]), "0.5 keydown Space\n0.6 keydown Right\n1.6 keyup Right\n");
        EXPECT_EQ(FieldOf(played, counter, "text"), "\"17\"") << rates[i];
        markX[i] = XOf(played, mark);
    }
    EXPECT_GT(markX[0], 1.0f) << "the mark went right along the wall";
    EXPECT_NEAR(markX[1], markX[0], 0.1f);
    EXPECT_NEAR(markX[2], markX[0], 0.1f);
}

}  // namespace
