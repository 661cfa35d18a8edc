// What a player waits for when a game scene starts again (a retry, the next level, a game
// picked again from the launcher): building the scene, its first frame and drawing that
// frame, at 540 x 960 on SDL's offscreen driver. The first start of a run also makes the
// pictures kept for the run, and the driver compiles its shaders for the states the scene
// draws with; it is measured once, before the repeats ("first_*"). As in the app, the sounds
// are made on a worker thread from the start, and the games start after the launcher has
// had its still frames to compile shaders in.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/game_scenes.h"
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

void SceneStart(benchmark::State& state, const char* scene) {
    // A game is picked from the launcher, which compiles the driver's shaders ahead while it
    // stands still.
    if (Gl().renderer && std::string(scene) != LAUNCHER_SCENE) {
        while (Gl().renderer->WarmUpShaders()) {
        }
    }
    Harness h;
    RegisterGameScenes(h.GetEngine());
    const StartTimes first = StartToFirstFrame(h, scene);
    StartTimes again;
    for (auto _ : state) {
        const StartTimes t = StartToFirstFrame(h, scene);
        again.build += t.build;
        again.draw += t.draw;
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["first_build_ms"] = first.build;
    state.counters["first_draw_ms"] = first.draw;
    state.counters["build_ms"] = again.build / runs;
    state.counters["draw_ms"] = again.draw / runs;
}

void BM_LauncherStart(benchmark::State& state) { SceneStart(state, LAUNCHER_SCENE); }
void BM_SpaceShooterStart(benchmark::State& state) { SceneStart(state, "SpaceShooter"); }
void BM_SmashItStart(benchmark::State& state) { SceneStart(state, "SmashIt"); }

// The app's own start: the window, the renderer and the sound worker, before any scene.
const bool APP_STARTED = [] {
    SoundLibrary::MakeAllInBackground();
    Gl();
    return true;
}();

BENCHMARK(BM_LauncherStart)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_SpaceShooterStart)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_SmashItStart)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
