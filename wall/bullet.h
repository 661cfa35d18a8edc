// A shot ball. It flies from the gun along the gun's aim; on its first contact with anything
// it bursts: the exploding sphere appears at its x and y and the ball is gone. A ball that
// flies off without touching anything is removed once it is far from where it started.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

class Bullet : public engine::ComponentOf<Bullet> {
public:
    static inline float ballSpeed = 12.0f;
    static constexpr float MAX_FLIGHT_DISTANCE = 40.0f;

    engine::Vec3 startingPosition{0.0f};

    void OnStart() override;
    void OnFixedStep() override;
    void OnContactBegin(const engine::Contact& contact) override;

private:
    void Burst();

    bool burst_ = false;
};
