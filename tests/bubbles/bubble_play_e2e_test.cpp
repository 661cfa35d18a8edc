// Level 1 of the bubble shooter played by the app end to end: a replay aims at chosen cells
// and shoots several times. Stopped while the shots are resolving, the dump shows the shots
// counter down and the points up; played on, the level ends, and after Next (won) or Retry
// (failed) the stored settings show which it was.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "foundation/utils.h"
#include "tests/e2e/app_process.h"
#include "tests/e2e/temp_folder.h"

namespace {

// Six shots into the red and blue halves of level 1, then the won show's Next and the failed
// panel's Retry (only the one on screen takes the press). Screen pixels of a 540 x 960 window.
const char* REPLAY = R"(# aim, let go
5.0 down 126 432
5.1 drag 120 432
5.2 up 120 432
7.0 down 420 432
7.2 up 420 432
9.0 down 150 400
9.1 up 150 400
11.0 down 400 400
11.1 up 400 400
13.0 down 200 380
13.1 up 200 380
15.0 down 250 380
15.1 up 250 380
# Next on the won show, Retry on the failed panel
22.0 down 361 730
22.1 up 361 730
23.0 down 270 690
23.1 up 270 690
)";

std::string RunLevelOne(const TempFolder& folder, const std::string& seconds,
                        const std::string& replay) {
    const std::string& dir = folder.Path();
    std::ofstream(dir + "replay.txt") << replay;
    const AppRun run = RunApp({"--game", "BubbleShooter", "--headless", "--seconds", seconds,
                               "--fixed-dt", "0.016666", "--seed", "5", "--data-dir", dir,
                               "--replay", dir + "replay.txt", "--dump", dir + "out.json"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return run.output;
}

// The text of the dumped object at `path`; "" when it is not in the dump.
std::string TextOf(const std::string& dump, const std::string& path) {
    const std::regex entry("\"path\": \"" + path + "\"[^}]*\"text\": \"([^\"]*)\"");
    std::smatch m;
    return std::regex_search(dump, m, entry) ? m[1].str() : "";
}

std::string SettingOf(const std::string& dir, const std::string& key) {
    std::string stored = ReadTextFile(dir + "app_settings.txt");
    if (stored.rfind("\xEF\xBB\xBF", 0) == 0) stored.erase(0, 3);
    const std::string settings = Utils::Decrypt(stored);
    const std::regex line("(^|\n)" + key + "======([^\r\n]*)");
    std::smatch m;
    return std::regex_search(settings, m, line) ? m[2].str() : "";
}

}  // namespace

TEST(BubblePlayE2e, ShotsCountDownAndPointsRise) {
    const TempFolder folder;
    RunLevelOne(folder, "12", REPLAY);
    const std::string dump = ReadTextFile(folder.Path() + "out.json");
    ASSERT_NE(dump.find("\"scene\": \"BubbleShooter\""), std::string::npos);
    const std::string shots = TextOf(dump, "Canvas/BubbleShooterCanvas/ShotsCounter/Text");
    const std::string points = TextOf(dump, "Canvas/BubbleShooterCanvas/PointsText/Text");
    ASSERT_FALSE(shots.empty()) << dump.substr(0, 2000);
    EXPECT_LT(std::stoi(shots), 18) << "shots were spent";
    EXPECT_GT(std::stoi(points), 0) << "bubbles were popped";
}

TEST(BubblePlayE2e, TheLevelEndsAndNextOrRetryStoresTheOutcome) {
    const TempFolder folder;
    const std::string output = RunLevelOne(folder, "24", REPLAY);
    const bool won = output.find("Bubble level 1 won") != std::string::npos;
    const bool failed = output.find("Bubble level 1 failed") != std::string::npos;
    ASSERT_TRUE(won || failed) << output.substr(0, 3000);
    const std::string dump = ReadTextFile(folder.Path() + "out.json");
    if (won) {
        EXPECT_EQ(SettingOf(folder.Path(), "CurrentLevel"), "2");
        EXPECT_EQ(SettingOf(folder.Path(), "HighiestLevelWon"), "1");
        EXPECT_EQ(TextOf(dump, "Canvas/BubbleShooterCanvas/LevelNumber/Text"), "LEVEL 2");
    } else {
        const std::string level = SettingOf(folder.Path(), "CurrentLevel");
        EXPECT_TRUE(level.empty() || level == "1");
        EXPECT_TRUE(SettingOf(folder.Path(), "HighiestLevelWon").empty());
        EXPECT_EQ(TextOf(dump, "Canvas/BubbleShooterCanvas/LevelNumber/Text"), "LEVEL 1");
    }
}

namespace {

struct Dot {
    float x = 0.0f;
    float y = -1000.0f;  // no dot shows
};

// The end of the drawn path: its highest shown dot.
Dot HighestDot(const std::string& dump) {
    const std::regex entry(
        "\"path\": \"BubbleShooterLevel/Dots/Dot[0-9]+\", \"active\": true[^}]*\"position\": "
        "\\[([-0-9.e]+), ([-0-9.e]+)");
    Dot highest;
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), entry);
         it != std::sregex_iterator(); ++it) {
        const Dot dot{std::stof((*it)[1].str()), std::stof((*it)[2].str())};
        if (dot.y > highest.y) highest = dot;
    }
    return highest;
}

// Level 1 for 8 s at one frame length, with `replay` (may be empty of events).
std::string DumpOfKeyRun(const TempFolder& folder, const char* frameSeconds,
                         const std::string& replay) {
    const std::string& dir = folder.Path();
    std::ofstream(dir + "keys.txt") << replay;
    const AppRun run = RunApp({"--game", "BubbleShooter", "--headless", "--seconds", "8",
                               "--fixed-dt", frameSeconds, "--seed", "5", "--data-dir", dir,
                               "--replay", dir + "keys.txt", "--dump", dir + "keys.json"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return ReadTextFile(dir + "keys.json");
}

}  // namespace

// Right turns the aim from straight up toward the right for as long as it is held, Space
// shoots along the path, and once the next ball is ready the path shows again where the keys
// left it. The same at 30, 60 and 144 frames a second; without the key lines nothing is shot.
TEST(BubblePlayE2e, TheArrowsTurnTheAimAndSpaceShoots) {
    const TempFolder folder;
    const std::string shotsPath = "Canvas/BubbleShooterCanvas/ShotsCounter/Text";
    const std::string idle = DumpOfKeyRun(folder, "0.0166667", "# no keys\n");
    EXPECT_EQ(TextOf(idle, shotsPath), "18");

    const std::string keys =
        "4.6 keydown Right\n5.0 keyup Right\n5.5 keydown Space\n5.55 keyup Space\n";
    Dot ends[3];
    const char* rates[] = {"0.0333333", "0.0166667", "0.0069444"};
    for (int i = 0; i < 3; ++i) {
        const std::string dump = DumpOfKeyRun(folder, rates[i], keys);
        EXPECT_EQ(TextOf(dump, shotsPath), "17") << rates[i];
        ends[i] = HighestDot(dump);
        ASSERT_GT(ends[i].y, -1000.0f) << "the path shows again for the next ball, " << rates[i];
    }
    // 0.4 s at 75 degrees a second: 30 degrees right of straight up.
    EXPECT_GT(ends[0].x, 1.0f);
    for (int i = 1; i < 3; ++i) {
        EXPECT_NEAR(ends[i].x, ends[0].x, 0.35f) << rates[i];
        EXPECT_NEAR(ends[i].y, ends[0].y, 0.35f) << rates[i];
    }
}
