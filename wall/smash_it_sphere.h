// The exploding sphere: shown where a ball burst, it frees every cube it touches and hides
// itself again a moment later.
#pragma once

#include <cstdint>

#include "engine/core/component.h"

class SmashItSphere : public engine::ComponentOf<SmashItSphere> {
public:
    static constexpr float SHOWN_SECONDS = 0.05f;

    void OnActivate() override;
    void OnFixedStep() override;

private:
    static constexpr std::int64_t NO_WORLD = -1;
    std::int64_t StepCount() const;

    std::int64_t stepsWhenShown_ = 0;
    float simulatedSeconds_ = 0.0f;
};
