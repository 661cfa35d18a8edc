// The one pseudo-random source of the app. Seeded from the clock at start; tests and
// replays seed it so that a run can be reproduced exactly.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    using Generator = std::mt19937;

    static void Seed(std::uint32_t seed);
    static Generator& Source();

    // Uniform integer in [low, high], both ends included; low when high < low.
    static int Range(int low, int high);
    // Uniform float in [0, 1) drawn at single precision.
    static float Value01();
    // Uniform float in [low, high].
    static float Range(float low, float high);
};

}  // namespace engine
