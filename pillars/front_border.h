// The border behind the shooter. A shot ball that touches it for the second time leaves the
// board; particles of the "BallShooter" emitter that reach it die there.
#pragma once

#include "engine/core/component.h"

class FrontBorder : public engine::ComponentOf<FrontBorder> {
public:
    static constexpr float PARTICLE_REACH = 0.2f;

    void OnContactBegin(const engine::Contact& contact) override;
    void OnParticleHit(engine::SceneObject& emitter) override;
};
