// Level 1 played by the app end to end: a replay sweeps the ship left and right under the
// formation for 120 s of game time. By then the level has been won (the next level is stored
// and showing) or the ship has been hit (the level restarts, its number unchanged).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "foundation/utils.h"
#include "tests/e2e/app_process.h"
#include "tests/e2e/temp_folder.h"

namespace {

// Drags across the screen (540 px wide) every 0.05 s, bouncing off the edges, near the bottom.
std::string SweepReplay() {
    std::ostringstream out;
    out << "0.5 down 270 880\n";
    int x = 270;
    int step = 6;
    for (int i = 0; i < 2390; ++i) {
        x += step;
        if (x >= 520 || x <= 20) step = -step;
        char line[64];
        std::snprintf(line, sizeof line, "%.2f drag %d 880\n", 0.55 + 0.05 * i, x);
        out << line;
    }
    return out.str();
}

// The value of a key of the decoded settings file ("Key======Value" lines), "" when absent.
std::string SettingOf(const std::string& settingsText, const std::string& key) {
    const std::regex line("(^|\n)" + key + "======([^\r\n]*)");
    std::smatch m;
    return std::regex_search(settingsText, m, line) ? m[2].str() : "";
}

TEST(SpacePlayE2e, SweepingTheShipOnLevelOneEndsInAWinOrAHit) {
    const TempFolder folder;
    const std::string& dir = folder.Path();
    std::ofstream(dir + "sweep.txt") << SweepReplay();
    const AppRun run = RunApp({"--game", "SpaceShooter", "--headless", "--seconds", "120",
                               "--fixed-dt", "0.02", "--seed", "3", "--data-dir", dir, "--replay",
                               dir + "sweep.txt", "--dump", dir + "out.json"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string dump = ReadTextFile(dir + "out.json");
    ASSERT_NE(dump.find("\"scene\": \"SpaceShooter\""), std::string::npos);
    // The settings file is stored encoded; decoding it is what the app does too.
    std::string stored = ReadTextFile(dir + "app_settings.txt");
    if (stored.rfind("\xEF\xBB\xBF", 0) == 0) stored.erase(0, 3);
    const std::string settings = Utils::Decrypt(stored);

    const bool won = run.output.find("Space level 1 won") != std::string::npos;
    const bool hit = run.output.find("Space level 1 failed") != std::string::npos;
    ASSERT_TRUE(won || hit) << run.output.substr(0, 3000);
    if (won) {
        EXPECT_EQ(SettingOf(settings, "CurrentLevel"), "2") << settings;
        EXPECT_EQ(SettingOf(settings, "HighiestLevelWon"), "1") << settings;
        EXPECT_NE(dump.find("\"text\": \"Retry 2\""), std::string::npos);
    } else {
        // A failed level restarts with the same number and nothing won.
        const std::string level = SettingOf(settings, "CurrentLevel");
        EXPECT_TRUE(level.empty() || level == "1") << settings;
        EXPECT_TRUE(SettingOf(settings, "HighiestLevelWon").empty()) << settings;
        EXPECT_NE(dump.find("\"text\": \"Retry 1\""), std::string::npos);
    }
}

}  // namespace
