// Cost of one settings change, which rewrites the whole file (encode, temporary file, fsync,
// rename), with the 50 keys a well-used settings file holds. A read is shown for the ratio.
// Run with --benchmark_repetitions=10 --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/testing/harness.h"
#include "foundation/app_settings.h"
#include "foundation/utils.h"

namespace {

constexpr int KEYS = 50;

void FillSettings() {
    for (int k = 0; k < KEYS; ++k) {
        AppSettings::SetValue("Key" + std::to_string(k), "value of key " + std::to_string(k));
    }
}

void BM_SetValueFullRewrite50Keys(benchmark::State& state) {
    Utils::ResetForTests();
    engine::Harness harness;
    FillSettings();
    int i = 0;
    for (auto _ : state) AppSettings::SetValue("Key25", std::to_string(++i));
    Utils::ResetForTests();
}
BENCHMARK(BM_SetValueFullRewrite50Keys)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GetValueInt50Keys(benchmark::State& state) {
    Utils::ResetForTests();
    engine::Harness harness;
    FillSettings();
    AppSettings::SetValue("CurrentLevel", "7");
    for (auto _ : state) benchmark::DoNotOptimize(AppSettings::GetValueInt("CurrentLevel", 1));
    Utils::ResetForTests();
}
BENCHMARK(BM_GetValueInt50Keys)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
