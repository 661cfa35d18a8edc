#include "engine/core/random.h"

#include <chrono>

namespace engine {

namespace {
Random::Generator& GeneratorInstance() {
    static Random::Generator generator(static_cast<std::uint32_t>(
        std::chrono::steady_clock::now().time_since_epoch().count()));
    return generator;
}
}  // namespace

void Random::Seed(std::uint32_t seed) { GeneratorInstance().seed(seed); }

Random::Generator& Random::Source() { return GeneratorInstance(); }

int Random::Range(int low, int high) {
    if (high <= low) return low;
    // Drawn by hand rather than with uniform_int_distribution so that a seed gives the
    // same sequence with every standard library.
    const std::uint64_t span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low) + 1;
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t draw = 0;
    do {
        draw = GeneratorInstance()();
    } while (draw >= limit);
    return static_cast<int>(static_cast<std::int64_t>(low) + static_cast<std::int64_t>(draw % span));
}

float Random::Value01() {
    // 24 random bits give every float in [0, 1) with a step of 2^-24.
    return static_cast<float>(GeneratorInstance()() >> 8) * (1.0f / 16777216.0f);
}

float Random::Range(float low, float high) { return low + (high - low) * Value01(); }

}  // namespace engine
