// Cost of rendering one frame at 540 x 960 on SDL's offscreen driver: a stress scene (1,000
// lit cubes, 500 sprites, 50 texts) against an empty scene as the baseline, and the games'
// own scenes in play (the launcher, the space shooter with its formation in, the wall game
// while firing and aiming, the bubble shooter while aiming, the pillar game with a volley out),
// each as the renderer chooses to draw it, with 4x multisampling, and drawn whole each frame; the
// games play on between the frames, which are measured alone. Each frame ends with glFinish so the
// GPU's (or llvmpipe's) work is inside the measurement. "pixels_shaded" counts the fragment
// shader's runs in a frame (the driver's pipeline statistics; the samples that passed the depth
// test where it has none), on average over the measured frames.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/frame_stats.h"
#include "app/launcher_scene.h"
#include "bubbles/bubble_shooter_scene.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/gl/renderer.h"
#include "engine/gl/window.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_view.h"
#include "engine/render/sprite_view.h"
#include "engine/render/text_view.h"
#include "engine/testing/harness.h"
#include "pillars/pillar_scene.h"
#include "space/space_scene.h"
#include "wall/smash_it_scene.h"

using namespace engine;

namespace {

struct Context {
    std::unique_ptr<gl::Window> window;
    std::unique_ptr<gl::Renderer> renderer;
    std::unique_ptr<gl::Renderer> multisampled;
    std::unique_ptr<gl::Renderer> whole;  // never redraws only the changed part
    std::string error;
    GLenum pixelQuery = 0;
};

Context& Gl() {
    static Context context = [] {
        Context c;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        gl::WindowDef def = gl::DefaultWindowDef();
        def.allowOffscreen = true;
        def.vsync = false;
        c.window = gl::Window::Open(def, &c.error);
        if (c.window) c.renderer = gl::Renderer::Create(&c.error);
        if (c.renderer) c.multisampled = gl::Renderer::Create({.msaa = 4}, &c.error);
        if (c.renderer) {
            c.whole = gl::Renderer::Create({.msaa = -1, .redrawOnlyChanges = false}, &c.error);
        }
        c.pixelQuery = epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query")
                           ? GL_FRAGMENT_SHADER_INVOCATIONS_ARB
                           : GL_SAMPLES_PASSED;
        if (c.renderer) {
            std::printf("GL renderer: %s\nGL version: %s\n", c.renderer->GlRendererName().c_str(),
                        c.renderer->GlVersion().c_str());
        }
        return c;
    }();
    return context;
}

void AddCamera() {
    SceneObject* camera = CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->GetTransform().SetPosition({0, 0, -30});
    camera->AddComponent<Camera>()->fieldOfView = 50.0f;
    SceneObject* light = CreateObject("Light");
    light->GetTransform().SetEulerAngles({40, -30, 0});
    light->AddComponent<Light>();
}

void BuildStress(Scene&) {
    AddCamera();
    // 1,000 lit cubes in a 40 x 25 wall, each turned a little and coloured.
    for (int i = 0; i < 1000; ++i) {
        SceneObject* cube = CreateObject("Cube" + std::to_string(i));
        cube->GetTransform().SetPosition(
            {(i % 40 - 19.5f) * 0.6f, (i / 40 - 12) * 0.6f + 5.0f, 5.0f});
        cube->GetTransform().SetEulerAngles(
            {Random::Range(0.0f, 40.0f), Random::Range(0.0f, 40.0f), 0});
        cube->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
        cube->AddComponent<MeshView>(MeshView::Shape::CUBE,
                                     Color{Random::Range(0.2f, 1.0f), Random::Range(0.2f, 1.0f),
                                           Random::Range(0.2f, 1.0f), 1.0f});
    }
    // 500 sprites from one texture, half transparent, over the cubes.
    auto texture = std::make_shared<Texture>(32, 32, colors::WHITE);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if ((x / 8 + y / 8) % 2) texture->SetPixel(x, y, {0.6f, 0.8f, 1.0f, 1.0f});
        }
    }
    auto sprite = Sprite::Create(texture, 32.0f);
    for (int i = 0; i < 500; ++i) {
        SceneObject* s = CreateObject("Sprite" + std::to_string(i));
        s->GetTransform().SetPosition({Random::Range(-12.0f, 12.0f), Random::Range(-12.0f, 12.0f),
                                       Random::Range(-2.0f, 2.0f)});
        s->AddComponent<SpriteView>(sprite, Color{1, 1, 1, 0.7f});
    }
    for (int i = 0; i < 50; ++i) {
        SceneObject* t = CreateObject("Text" + std::to_string(i));
        t->GetTransform().SetPosition({(i % 5 - 2) * 3.3f, (i / 5 - 4.5f) * 2.2f, -3.0f});
        t->AddComponent<TextView>("Score " + std::to_string(i * 137), 0.55f, Color{1, 1, 0.3f, 1});
    }
}

void BuildEmpty(Scene&) { AddCamera(); }

// Plays a game scene for a while before its frames are measured.
using Warmup = void (*)(Harness&);

void NoWarmup(Harness& h) { h.StepFrames(1); }

void SpaceInPlay(Harness& h) {
    // The ship sweeps under the formation, firing on its own.
    h.PointerDown(270, 96);
    for (int i = 0; i < 150; ++i) {
        h.PointerDrag(270.0f + 150.0f * std::sin(static_cast<float>(i) * 0.05f), 96);
        h.StepFrames(1);
    }
}

Vec3 WallPad(Harness& h) {
    SceneObject* pad = h.Find("Canvas/LevelWallBombingUI/AimTouchArea");
    return pad ? pad->GetTransform().Position() : Vec3(405, 132, 0);
}

void WallWhileFiring(Harness& h) {
    // The finger held on the aiming pad: a ball every 0.8 s knocks cubes down.
    h.StepFrames(2);
    const Vec3 at = WallPad(h);
    h.PointerDown(at.x, at.y);
    h.StepSeconds(4.0f);
}

// How the game plays on between two measured frames.
using Play = void (*)(Harness&, int frame);

void StepOn(Harness& h, int) { h.StepFrames(1); }

void WallAiming(Harness& h, int frame) {
    // The finger circles a little on the pad, as in scripts/measure-window: the gun turns with
    // it every frame.
    const Vec3 at = WallPad(h);
    const float t = static_cast<float>(frame) / 60.0f;
    constexpr float RADIUS = 27.0f;
    h.PointerDrag(at.x + RADIUS * std::cos(t * 2.0f), at.y + RADIUS * std::sin(t * 2.0f));
    h.StepFrames(1);
}

void BubbleWhileAiming(Harness& h) {
    // Past the level's opening note, the finger held above the shooter, swinging the aim.
    h.StepSeconds(5.0f);
    h.PointerDown(270, 400);
    for (int i = 0; i < 60; ++i) {
        h.PointerDrag(270.0f + 120.0f * std::sin(static_cast<float>(i) * 0.05f), 400);
        h.StepFrames(1);
    }
}

void PillarVolleyOut(Harness& h) {
    // The aiming slider dragged a little right and let go: the volley is on the board.
    h.StepSeconds(1.0f);
    h.PointerDown(270, 82);
    h.StepFrames(2);
    h.PointerDrag(286, 82);
    h.StepFrames(2);
    h.PointerDrag(302, 82);
    h.StepFrames(2);
    h.PointerUp(302, 82);
    h.StepSeconds(1.5f);
}

// How a game scene is drawn: as the renderer chooses, with 4x multisampling, or each frame
// whole (as a software driver would without redrawing only what changed).
enum class Drawing { CHOSEN, MULTISAMPLED, WHOLE };

void RunScene(benchmark::State& state, const char* name, SceneBuilder builder,
              Warmup warmup = NoWarmup, Drawing drawing = Drawing::CHOSEN, Play play = StepOn) {
    Context& gl = Gl();
    gl::Renderer* renderer = drawing == Drawing::MULTISAMPLED ? gl.multisampled.get()
                             : drawing == Drawing::WHOLE      ? gl.whole.get()
                                                              : gl.renderer.get();
    if (!renderer) {
        state.SkipWithError(("no OpenGL context: " + gl.error).c_str());
        return;
    }
    Harness h;
    h.GetEngine().RegisterScene(name, builder);
    h.LoadScene(name);
    warmup(h);
    renderer->Render(h.GetEngine());  // uploads and text rasterising happen once, here
    glFinish();
    // The game plays on between frames, as it does in a window; only the frames are measured.
    double cpu = 0.0;
    double redrawn = 0.0;
    int frame = 0;
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(gl.pixelQuery, query);
    for (auto _ : state) {
        state.PauseTiming();
        play(h, frame++);
        state.ResumeTiming();
        const double before = FrameStats::ProcessCpuSeconds();
        renderer->Render(h.GetEngine());
        glFinish();
        cpu += FrameStats::ProcessCpuSeconds() - before;
        redrawn += renderer->LastStats().redrawnPixels;
    }
    glEndQuery(gl.pixelQuery);
    GLuint64 counted = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &counted);
    glDeleteQueries(1, &query);
    // The driver's threads shade; their CPU time is the cost on a machine without a GPU.
    const auto frames = static_cast<double>(state.iterations());
    state.counters["process_cpu_ms"] = cpu * 1000.0 / frames;
    state.counters["screens_redrawn"] = redrawn / frames / (540.0 * 960.0);
    const double pixels = static_cast<double>(counted) / frames;
    const gl::RenderStats& s = renderer->LastStats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["meshes"] = s.meshes;
    state.counters["sprites"] = s.sprites;
    state.counters["texts"] = s.texts;
    state.counters["pixels_shaded"] = pixels;
    state.counters["screens_shaded"] = pixels / (540.0 * 960.0);
}

void BM_RenderEmptyScene(benchmark::State& state) { RunScene(state, "Empty", BuildEmpty); }
void BM_RenderStressScene(benchmark::State& state) { RunScene(state, "Stress", BuildStress); }
Drawing DrawingOf(const benchmark::State& state) { return static_cast<Drawing>(state.range(0)); }

void BM_RenderLauncher(benchmark::State& state) {
    RunScene(state, "Launcher", BuildLauncherScene, NoWarmup, DrawingOf(state));
}
void BM_RenderSpaceInPlay(benchmark::State& state) {
    RunScene(state, SPACE_SHOOTER_SCENE, BuildSpaceShooterScene, SpaceInPlay, DrawingOf(state));
}
void BM_RenderWallWhileFiring(benchmark::State& state) {
    RunScene(state, "SmashIt", BuildSmashItScene, WallWhileFiring, DrawingOf(state), WallAiming);
}
void BM_RenderBubbleWhileAiming(benchmark::State& state) {
    RunScene(state, BUBBLE_SHOOTER_SCENE, BuildBubbleShooterScene, BubbleWhileAiming,
             DrawingOf(state));
}
void BM_RenderPillarVolleyOut(benchmark::State& state) {
    RunScene(state, "SampleScene", BuildPillarScene, PillarVolleyOut, DrawingOf(state));
}

BENCHMARK(BM_RenderEmptyScene)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderStressScene)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// Argument: 0 as the renderer chooses, 1 with 4x multisampling, 2 each frame drawn whole. The
// same number of frames each time (five seconds of play), so that every run and every way of
// drawing measures the same frames.
constexpr benchmark::IterationCount GAME_FRAMES = 300;
void GameScene(benchmark::internal::Benchmark* b) {
    b->DenseRange(0, 2)->Iterations(GAME_FRAMES)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_RenderLauncher)->Apply(GameScene);
BENCHMARK(BM_RenderSpaceInPlay)->Apply(GameScene);
BENCHMARK(BM_RenderWallWhileFiring)->Apply(GameScene);
BENCHMARK(BM_RenderBubbleWhileAiming)->Apply(GameScene);
BENCHMARK(BM_RenderPillarVolleyOut)->Apply(GameScene);

}  // namespace

BENCHMARK_MAIN();
