// Command-line options of arcade-four. The games themselves take no options; these serve
// testing, screenshots and replays.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AppOptions {
    std::string game;  // empty: the launcher
    bool headless = false;
    std::optional<float> seconds;
    std::optional<int> frames;
    // Frame time of a headless run (and of every run that asks for it).
    std::optional<float> fixedDt;
    bool realtime = false;
    std::optional<std::uint32_t> seed;
    std::string dataDir;
    std::string assetsDir;
    std::string replayFile;
    std::string dumpFile;
    std::string screenshotFile;
    std::string frameStatsFile;
    std::optional<int> msaa;   // samples per pixel; unset: the renderer chooses
    bool wholeFrames = false;  // no redrawing of only the changed part on a software driver
    int width = 540;
    int height = 960;
    bool help = false;
    bool version = false;
    // Write the player's progress and options to one file, or read such a file back; the app
    // then exits without opening a window.
    std::string exportProgressFile;
    std::string importProgressFile;
    // --size was given: the window does not take its remembered size.
    bool sizeGiven = false;
};

struct ParsedOptions {
    AppOptions options;
    std::string error;  // empty when the command line was good
};

ParsedOptions ParseAppOptions(const std::vector<std::string>& args);
std::string AppUsage();
