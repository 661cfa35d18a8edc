// Cost of rendering one frame at 540 x 960 on SDL's offscreen driver: a stress scene (1,000
// lit cubes, 500 sprites, 50 texts) against an empty scene as the baseline. Each frame ends
// with glFinish so the GPU's (or llvmpipe's) work is inside the measurement.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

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

using namespace engine;

namespace {

struct Context {
    std::unique_ptr<gl::Window> window;
    std::unique_ptr<gl::Renderer> renderer;
    std::string error;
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

void RunScene(benchmark::State& state, const char* name, SceneBuilder builder) {
    Context& gl = Gl();
    if (!gl.renderer) {
        state.SkipWithError(("no OpenGL context: " + gl.error).c_str());
        return;
    }
    Harness h;
    h.GetEngine().RegisterScene(name, builder);
    h.LoadScene(name);
    h.StepFrames(1);
    gl.renderer->Render(h.GetEngine());  // uploads and text rasterising happen once, here
    glFinish();
    for (auto _ : state) {
        gl.renderer->Render(h.GetEngine());
        glFinish();
    }
    const gl::RenderStats& s = gl.renderer->LastStats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["meshes"] = s.meshes;
    state.counters["sprites"] = s.sprites;
    state.counters["texts"] = s.texts;
}

void BM_RenderEmptyScene(benchmark::State& state) { RunScene(state, "Empty", BuildEmpty); }
void BM_RenderStressScene(benchmark::State& state) { RunScene(state, "Stress", BuildStress); }

BENCHMARK(BM_RenderEmptyScene)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderStressScene)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
