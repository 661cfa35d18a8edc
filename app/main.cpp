// arcade-four: the launcher and the four games. Without options it opens a window on the
// launcher; the options serve tests, screenshots and replays (arcade-four --help).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/app_options.h"
#include "app/asset_folder.h"
#include "app/desktop_runner.h"
#include "app/game_scenes.h"
#include "app/headless_runner.h"
#include "app/progress_transfer.h"
#include "app/replay.h"
#include "app/scene_dump.h"
#include "engine/audio/sound_library.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/platform/desktop_platform.h"
#include "foundation/app_settings.h"
#include "server/report_threads.h"

#ifndef ARCADE_ASSETS_DIR
#define ARCADE_ASSETS_DIR "assets"
#endif

namespace {

constexpr int EXIT_BAD_USAGE = 2;
// Reports still talking to the server when the player quits get this long to finish.
constexpr std::chrono::seconds REPORT_GRACE{2};

int Fail(const std::string& message, int code) {
    std::cerr << "arcade-four: " << message << "\n";
    return code;
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const ParsedOptions parsed = ParseAppOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        return Fail(parsed.error + "\nRun arcade-four --help for the options.", EXIT_BAD_USAGE);
    }
    const AppOptions& options = parsed.options;
    if (options.help) {
        std::cout << AppUsage();
        return 0;
    }
    const std::string assetsDir =
        options.assetsDir.empty() ? DefaultAssetFolder(ARCADE_ASSETS_DIR) : options.assetsDir;
    if (options.version) {
        std::cout << "arcade-four " << engine::DesktopPlatform({}).VersionText() << "\n"
                  << "assets: " << assetsDir << "\n";
        return 0;
    }
    if (!options.exportProgressFile.empty() || !options.importProgressFile.empty()) {
        const std::string dataFolder =
            engine::DesktopPlatform({options.dataDir, assetsDir}).PersistentDataPath();
        const ProgressTransfer::Result result =
            options.exportProgressFile.empty()
                ? ProgressTransfer::Import(options.importProgressFile, dataFolder)
                : ProgressTransfer::Export(dataFolder, options.exportProgressFile);
        if (!result.ok) return Fail(result.message, 1);
        std::cout << result.message << "\n";
        return 0;
    }

    std::optional<ReplayPlayer> replay;
    if (!options.replayFile.empty()) {
        std::string text;
        if (!ReadFile(options.replayFile, text)) {
            return Fail("cannot read the replay " + options.replayFile, EXIT_BAD_USAGE);
        }
        ParsedReplay events = ParseReplay(text);
        if (!events.error.empty()) {
            return Fail(options.replayFile + ", " + events.error, EXIT_BAD_USAGE);
        }
        replay.emplace(std::move(events.events));
    }

    // The sounds are made while the first scene is built and shown, not when a game asks.
    engine::SoundLibrary::MakeAllInBackground();
    // So are the games' pictures; the worker ends with main(), before the statics go.
    const ArtAhead artAhead(GameArtPainters());
    if (options.seed) engine::Random::Seed(*options.seed);
    engine::Screen::FitInto(options.width, options.height);
    engine::DesktopPlatform platform({options.dataDir, assetsDir});
    engine::Engine engine(platform);
    RegisterGameScenes(engine);

    const std::string scene = options.game.empty() ? LAUNCHER_SCENE : options.game;
    if (!engine.HasScene(scene)) {
        return Fail(
            "unknown game \"" + scene + "\". Known scenes: " + JoinNames(engine.SceneNames()),
            EXIT_BAD_USAGE);
    }
    engine.LoadSceneNow(scene);
    if (options.headless && options.screenshotFile.empty()) {
        HeadlessRunner runner(engine, platform, options, std::move(replay));
        runner.Run();
    } else if (const int code = RunDesktop(engine, platform, options, std::move(replay));
               code != 0) {
        return code;
    }

    AppSettings::Flush();
    if (!options.dumpFile.empty() && !WriteSceneDump(engine, options.dumpFile)) return 1;
    // A report thread that is still stuck must not meet the statics being torn down.
    if (!ReportThreads::Shutdown(REPORT_GRACE)) std::quick_exit(0);
    return 0;
}
