// Engine core costs: making and destroying objects, a frame over many components, many
// running sequences. Read the results as ratios between runs, not as absolute figures.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/testing/harness.h"

namespace {

class Spinner : public engine::ComponentOf<Spinner> {
public:
    void OnFrame() override { GetTransform().Rotate({0.0f, 0.0f, 1.0f}); }
};

class Waiter : public engine::ComponentOf<Waiter> {
public:
    engine::Sequence Loop() {
        // Never ends by itself, so the sequences stay alive through all measured frames.
        for (;;) {
            co_await engine::Wait{0.05f};
            ++count;
        }
    }
    int count = 0;
};

void InstantiateAndDestroy10k(benchmark::State& state) {
    engine::Harness h;
    engine::SceneObject* tmpl = engine::CreateObject("Template");
    engine::CreateObject("Child", tmpl)->AddComponent<Spinner>();
    tmpl->AddComponent<Spinner>();
    // Switched off after it is complete, so the template's own Spinners stay out of the measured
    // frames; each copy is switched on separately.
    tmpl->SetActive(false);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            engine::SceneObject* copy = engine::Instantiate(*tmpl);
            copy->SetActive(true);
            engine::Destroy(copy);
        }
        // One frame follows each batch of 10,000, so whatever the engine does in it for the
        // destroyed copies counts in the result.
        h.StepFrames(1);
    }
}
BENCHMARK(InstantiateAndDestroy10k)->Unit(benchmark::kMillisecond);

void FrameOver5000Components(benchmark::State& state) {
    engine::Harness h;
    for (int i = 0; i < 5000; ++i) engine::CreateObject("O")->AddComponent<Spinner>();
    // An untimed frame first, so that work done once for new components does not enter the
    // measurement.
    h.StepFrames(1);
    for (auto _ : state) h.StepFrames(1);
}
BENCHMARK(FrameOver5000Components)->Unit(benchmark::kMicrosecond);

void Frame1000Sequences(benchmark::State& state) {
    engine::Harness h;
    for (int i = 0; i < 1000; ++i) {
        auto* w = engine::CreateObject("W")->AddComponent<Waiter>();
        // The sequences all start before the first step with the same wait, so their resumptions
        // tend to fall in the same frame rather than spread evenly.
        w->StartSequence(w->Loop());
    }
    for (auto _ : state) h.StepFrames(1);
}
BENCHMARK(Frame1000Sequences)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
