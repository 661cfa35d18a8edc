// The app as a player's machine or CI runs it: options, exit codes, dumps.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/app_process.h"
#include "tests/e2e/temp_folder.h"

namespace {

TEST(AppE2e, HeadlessLauncherRunsAndExitsCleanly) {
    const TempFolder folder;
    const std::string& dir = folder.Path();
    // Five seconds at 0.02 is 250 fixed steps. The file name is joined to the folder without a
    // separator, so Path() has to end in one.
    const AppRun run = RunApp({"--headless", "--seconds", "5", "--fixed-dt", "0.02", "--data-dir",
                               dir, "--dump", dir + "dump.json"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string dump = ReadTextFile(dir + "dump.json");
    EXPECT_NE(dump.find("\"scene\": \"Launcher\""), std::string::npos) << dump;
}

TEST(AppE2e, UnknownGameExitsNonZeroNamingTheKnownScenes) {
    const AppRun run = RunApp({"--headless", "--game", "NoSuchGame"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("NoSuchGame"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Launcher"), std::string::npos) << run.output;
}

TEST(AppE2e, BadOptionsAndBadReplaysAreRefused) {
    const TempFolder folder;
    const std::string& dir = folder.Path();
    {
        std::ofstream replay(dir + "bad.txt");
        replay << "0.1 down 10 10\n0.2 jump 1 1\n";
    }
    const AppRun badReplay = RunApp({"--headless", "--replay", dir + "bad.txt"});
    EXPECT_EQ(badReplay.exitCode, 2);
    EXPECT_NE(badReplay.output.find("line 2"), std::string::npos) << badReplay.output;
    const AppRun badOption = RunApp({"--headless", "--frames", "many"});
    EXPECT_EQ(badOption.exitCode, 2);
    EXPECT_NE(badOption.output.find("--frames"), std::string::npos) << badOption.output;
}

}  // namespace

namespace {

// Counts the dump's objects whose path starts with a prefix.
int CountPaths(const std::string& dump, const std::string& prefix) {
    int count = 0;
    // The opening quote ties the match to the start of a path, and the search depends on the dump
    // writing one space after the colon. Resuming at at + 1 moves on to the next object instead of
    // finding the same one again.
    for (std::size_t at = dump.find("\"path\": \"" + prefix); at != std::string::npos;
         at = dump.find("\"path\": \"" + prefix, at + 1)) {
        ++count;
    }
    return count;
}

TEST(AppE2e, ReplayedTapsDropBallsAndTheDumpShowsThem) {
    const TempFolder folder;
    const std::string& dir = folder.Path();
    {
        std::ofstream replay(dir + "taps.txt");
        // Each tap is held for 0.05 seconds, longer than two 0.02 steps, so press and release fall
        // in different frames. The last ends at 1.55, leaving over a second before the run stops
        // at 3.
        replay << "# three taps across the top of the box\n"
                  "0.5 down 150 200\n0.55 up 150 200\n"
                  "1.0 down 270 200\n1.05 up 270 200\n"
                  "1.5 down 390 200\n1.55 up 390 200\n";
    }
    const AppRun run = RunApp({"--headless", "--game", "BouncingBalls", "--seconds", "3",
                               "--fixed-dt", "0.02", "--seed", "5", "--data-dir", dir,
                               "--replay", dir + "taps.txt", "--dump", dir + "dump.json"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string dump = ReadTextFile(dir + "dump.json");
    EXPECT_NE(dump.find("\"scene\": \"BouncingBalls\""), std::string::npos);
    // The objects in the scene and the label's own count are checked separately and must agree on
    // nine.
    EXPECT_EQ(CountPaths(dump, "Ball"), 9) << dump;
    EXPECT_NE(dump.find("\"text\": \"Balls: 9\""), std::string::npos) << dump;
}

TEST(AppE2e, SameSeedFrameTimeAndReplayGiveIdenticalDumps) {
    const TempFolder folder;
    const std::string& dir = folder.Path();
    {
        std::ofstream replay(dir + "taps.txt");
        replay << "0.3 down 200 300\n0.35 up 200 300\n0.8 down 330 250\n0.85 up 330 250\n";
    }
    std::string dumps[2];
    // Both runs share the folder, seed, step and replay and differ only in the dump's file name,
    // so the text must match exactly.
    for (int i = 0; i < 2; ++i) {
        const std::string dumpFile = dir + "dump" + std::to_string(i) + ".json";
        const AppRun run = RunApp({"--headless", "--game", "BouncingBalls", "--seconds", "4",
                                   "--fixed-dt", "0.02", "--seed", "11", "--data-dir", dir,
                                   "--replay", dir + "taps.txt", "--dump", dumpFile});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        dumps[i] = ReadTextFile(dumpFile);
    }
    // Two empty dumps would also compare equal, so the first is checked for content before the
    // comparison.
    EXPECT_FALSE(dumps[0].empty());
    EXPECT_EQ(dumps[0], dumps[1]);
}

}  // namespace
