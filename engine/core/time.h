// The game clock. The loop advances it once per frame; `time` and `deltaTime` follow
// `timeScale` (0 stops the game), the unscaled values follow the wall clock or the fixed
// frame time of a test.
#pragma once

#include <cstdint>

#include "engine/core/screen.h"  // for Screen, which readers of the clock often need too

namespace engine {

struct Time {
    static inline float time = 0.0f;
    static inline float deltaTime = 0.0f;
    static inline float timeScale = 1.0f;
    static inline float fixedDeltaTime = 0.02f;
    static inline float unscaledTime = 0.0f;
    static inline float unscaledDeltaTime = 0.0f;
    static inline std::int64_t frameCount = 0;
    // Fixed steps run per frame at most, so that a stall never spirals.
    static inline int maxFixedStepsPerFrame = 8;

    static void Reset() {
        time = deltaTime = unscaledTime = unscaledDeltaTime = 0.0f;
        timeScale = 1.0f;
        fixedDeltaTime = 0.02f;
        frameCount = 0;
    }
};

}  // namespace engine
