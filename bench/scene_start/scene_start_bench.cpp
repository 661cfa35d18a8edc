// What a player waits for when a game scene starts again (a retry, the next level, a game
// picked again from the launcher): building the scene, its first frame and drawing that
// frame, at 540 x 960 on SDL's offscreen driver. The first start of a run also makes the
// pictures kept for the run that no worker has made yet, uploads them, and the driver compiles
// its shaders for the states the scene draws with; it is measured once, before the repeats
// ("first_*"). As in the app, the sounds and the code-painted pictures are made on worker
// threads from the start, and the games start after the launcher has had its still frames to
// compile shaders in. A game's first start also finds what the games run before it made
// (the driver keeps its compiled code): for one game as a player meets it, run it alone after
// the launcher, --benchmark_filter='Launcher|SmashIt'.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/game_scenes.h"
#include "bubbles/bubble_shooter_level.h"
#include "engine/audio/sound_library.h"
#include "engine/gl/renderer.h"
#include "engine/gl/window.h"
#include "engine/testing/harness.h"

using namespace engine;

namespace {

struct Context {
    std::unique_ptr<gl::Window> window;
    std::unique_ptr<gl::Renderer> renderer;
};

Context& Gl() {
    static Context context = [] {
        Context c;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        gl::WindowDef def = gl::DefaultWindowDef();
        def.allowOffscreen = true;
        def.vsync = false;
        std::string error;
        c.window = gl::Window::Open(def, &error);
        if (c.window) c.renderer = gl::Renderer::Create(&error);
        return c;
    }();
    return context;
}

// Level 1's splash and a little of the built board.
const float BUBBLE_FOLLOW_SECONDS = BubbleShooterLevel::SplashSeconds(1) + 0.5f;

struct StartTimes {
    double build = 0.0;  // milliseconds: the scene built and its first frame run
    double draw = 0.0;   // that frame drawn
};

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

StartTimes StartToFirstFrame(Harness& h, const std::string& scene) {
    StartTimes times;
    auto start = std::chrono::steady_clock::now();
    h.GetEngine().LoadSceneNow(scene);
    h.StepFrames(1);
    times.build = MillisecondsSince(start);
    start = std::chrono::steady_clock::now();
    if (Gl().renderer) {
        Gl().renderer->Render(h.GetEngine());
        glFinish();
    }
    times.draw = MillisecondsSince(start);
    return times;
}

// The longest frame (stepped and drawn) in the first `seconds` of game time after a start:
// a game that builds its board after a splash pays for it then, not in its first frame.
double WorstFrameAfterStart(Harness& h, float seconds) {
    double worst = 0.0;
    const int frames = static_cast<int>(seconds * 60.0f);
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        h.StepFrames(1);
        if (Gl().renderer) {
            Gl().renderer->Render(h.GetEngine());
            glFinish();
        }
        worst = std::max(worst, MillisecondsSince(start));
    }
    return worst;
}

void SceneStart(benchmark::State& state, const char* scene, float followSeconds = 0.0f) {
    // A game is picked from the launcher, which compiles the driver's shaders ahead while it
    // stands still.
    if (Gl().renderer && std::string(scene) != LAUNCHER_SCENE) {
        while (Gl().renderer->WarmUpShaders()) {
        }
    }
    Harness h;
    RegisterGameScenes(h.GetEngine());
    const StartTimes first = StartToFirstFrame(h, scene);
    const double firstWorst = WorstFrameAfterStart(h, followSeconds);
    StartTimes again;
    double worst = 0.0;
    for (auto _ : state) {
        const StartTimes t = StartToFirstFrame(h, scene);
        again.build += t.build;
        again.draw += t.draw;
        worst = std::max(worst, WorstFrameAfterStart(h, followSeconds));
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["first_build_ms"] = first.build;
    state.counters["first_draw_ms"] = first.draw;
    state.counters["build_ms"] = again.build / runs;
    state.counters["draw_ms"] = again.draw / runs;
    if (followSeconds > 0.0f) {
        state.counters["first_worst_frame_ms"] = firstWorst;
        state.counters["worst_frame_ms"] = worst;
    }
}

void BM_LauncherStart(benchmark::State& state) { SceneStart(state, LAUNCHER_SCENE); }
void BM_SpaceShooterStart(benchmark::State& state) { SceneStart(state, "SpaceShooter"); }
void BM_SmashItStart(benchmark::State& state) { SceneStart(state, "SmashIt"); }
// The bubble board is built once the level's splash is over: its frames are followed past it.
void BM_BubbleShooterStart(benchmark::State& state) {
    SceneStart(state, "BubbleShooter", BUBBLE_FOLLOW_SECONDS);
}
void BM_PillarStart(benchmark::State& state) { SceneStart(state, "SampleScene", 2.0f); }

BENCHMARK(BM_LauncherStart)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_SpaceShooterStart)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_SmashItStart)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_BubbleShooterStart)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PillarStart)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

// As the app starts: the sound and picture workers, the window and the renderer, before any
// scene.
int main(int argc, char** argv) {
    SoundLibrary::MakeAllInBackground();
    const ArtAhead artAhead(GameArtPainters());
    Gl();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
