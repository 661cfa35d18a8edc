// Shared by the level tests: a harness whose data folder is a fresh temporary folder, with
// the settings, the app folder cache and the level table forgotten around every test, and
// small helpers to place a level resource, the super-user marker and raw files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/testing/harness.h"
#include "foundation/utils.h"
#include "levels/level_manager.h"

class LevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Utils::ResetForTests();
        LevelManager::ResetForTests();
    }
    void TearDown() override {
        LevelManager::ResetForTests();
        Utils::ResetForTests();
    }

    std::string DataFolder() { return harness.GetPlatform().dataFolder; }
    std::string ExtraLevelsPath() { return DataFolder() + "Levels.txt"; }

    // Points the engine's resources at a folder of our own holding "Levels.txt" = text.
    void UseResource(const std::string& text) {
        const std::string folder = UseEmptyResourceFolder();
        WriteFile(folder + "Levels.txt", text);
    }
    std::string UseEmptyResourceFolder() {
        const std::string folder = DataFolder() + "resources/";
        std::filesystem::create_directories(folder);
        harness.GetPlatform().assetsFolder = folder;
        return folder;
    }
    void BecomeSuperUser() { WriteFile(DataFolder() + Utils::SUPER_USER_MARKER, ""); }

    static void WriteFile(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    engine::Harness harness;
};

// A level line "num~Basic~..." of rows x cols whose cells are all `colour` (with the shift
// markers of the even rows).
inline std::string LevelLine(int num, int rows = 3, int cols = 9, const std::string& colour = "r") {
    LevelManager::LevelDef def;
    def.Set(num, "Basic", rows, cols);
    for (int row = 0; row < rows; ++row) {
        for (int col = row % 2 == 0 ? 1 : 0; col < cols; ++col) def.cells[row][col] = colour;
    }
    return def.ToString();
}

// `count` level lines numbered from 1, one per line.
inline std::string LevelLines(int count) {
    std::string text;
    for (int num = 1; num <= count; ++num) text += LevelLine(num) + "\n";
    return text;
}
