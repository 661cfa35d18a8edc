// Level 1 played by the app end to end: a replay sweeps the ship left and right under the
// formation for 120 s of game time, and wins it (the next level is stored and showing). A ship
// left standing where it starts loses this same run (seed 5): the win needs the steering.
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

TEST(SpacePlayE2e, SweepingTheShipWinsLevelOne) {
    const TempFolder folder;
    const std::string& dir = folder.Path();
    std::ofstream(dir + "sweep.txt") << SweepReplay();
    const AppRun run = RunApp({"--game", "SpaceShooter", "--headless", "--seconds", "120",
                               "--fixed-dt", "0.02", "--seed", "5", "--data-dir", dir, "--replay",
                               dir + "sweep.txt", "--dump", dir + "out.json"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string dump = ReadTextFile(dir + "out.json");
    ASSERT_NE(dump.find("\"scene\": \"SpaceShooter\""), std::string::npos);
    // The settings file is stored encoded; decoding it is what the app does too.
    std::string stored = ReadTextFile(dir + "app_settings.txt");
    if (stored.rfind("\xEF\xBB\xBF", 0) == 0) stored.erase(0, 3);
    const std::string settings = Utils::Decrypt(stored);

    ASSERT_NE(run.output.find("Space level 1 won"), std::string::npos)
        << run.output.substr(0, 3000);
    EXPECT_EQ(run.output.find("Space level 1 failed"), std::string::npos);
    // The sweep may clear the asteroids of level 2 as well.
    const std::string level = SettingOf(settings, "CurrentLevel");
    ASSERT_TRUE(level == "2" || level == "3") << settings;
    EXPECT_EQ(SettingOf(settings, "HighiestLevelWon"), std::to_string(std::stoi(level) - 1));
    EXPECT_NE(dump.find("\"text\": \"Retry " + level + "\""), std::string::npos);
}

}  // namespace
