// --export-progress and --import-progress through the real binary: the export carries the
// player's level to another data folder; a damaged export is refused with exit code 1 and a
// message naming it, and the folder keeps its files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/app_process.h"
#include "tests/e2e/temp_folder.h"

namespace {

TEST(ProgressE2e, AnExportCarriesTheProgressAndADamagedOneIsRefused) {
    const TempFolder folder;
    const std::string home = folder.Path() + "home/";
    const std::string other = folder.Path() + "other/";
    const std::string exported = folder.Path() + "progress.txt";
    std::filesystem::create_directories(home);
    // The readable form of the settings file, as a super-user device keeps it.
    std::ofstream(home + "app_settings.txt") << "\xEF\xBB\xBF[General]\nCurrentLevel======5\n";

    const AppRun out = RunApp({"--data-dir", home, "--export-progress", exported});
    ASSERT_EQ(out.exitCode, 0) << out.output;
    const std::string text = ReadTextFile(exported);
    ASSERT_NE(text.find("CurrentLevel======5"), std::string::npos) << text;

    std::string damaged = text;
    damaged[damaged.find("======5") + 6] = '9';
    std::ofstream(folder.Path() + "damaged.txt") << damaged;
    const AppRun refused =
        RunApp({"--data-dir", other, "--import-progress", folder.Path() + "damaged.txt"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("damaged"), std::string::npos) << refused.output;
    EXPECT_EQ(ReadTextFile(other + "app_settings.txt"), "");

    const AppRun in = RunApp({"--data-dir", other, "--import-progress", exported});
    ASSERT_EQ(in.exitCode, 0) << in.output;
    const AppRun again = RunApp({"--data-dir", other, "--export-progress", other + "check.txt"});
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(ReadTextFile(other + "check.txt"), text) << "the same progress, byte for byte";
}

}  // namespace
