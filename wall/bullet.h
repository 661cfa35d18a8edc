// A shot ball. It flies from the gun along the gun's aim; on its first contact with anything
// it bursts: the exploding sphere appears at its x and y and the ball is gone. A ball that
// flies off without touching anything is removed once it is far from where it started.
//
// The ball flies straight at a constant speed, so any change of its velocity is a collision.
// That is watched too: a contact the solver resolves while the shapes are still a hair apart
// (the ball stopped by continuous collision just short of a cube) raises no contact-begin
// event, yet the ball has hit.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

class Bullet : public engine::ComponentOf<Bullet> {
public:
    static inline float ballSpeed = 12.0f;
    static constexpr float MAX_FLIGHT_DISTANCE = 40.0f;
    // A velocity change of this share of the launch speed counts as a collision.
    static constexpr float HIT_VELOCITY_CHANGE = 0.1f;

    engine::Vec3 startingPosition{0.0f};

    void OnStart() override;
    void OnFixedStep() override;
    void OnContactBegin(const engine::Contact& contact) override;

private:
    void Burst();

    bool launched_ = false;
    bool burst_ = false;
    engine::Vec3 launchVelocity_{0.0f};
};
