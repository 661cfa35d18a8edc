// A cube of a pillar: passes what touches it on to its pillar. Shot balls ("Sh...") take the
// cube, falling balls ("Falling...") and sky-shooter particles the whole pillar.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

class Pillar;

class PillarCube : public engine::ComponentOf<PillarCube> {
public:
    engine::Ref<Pillar> parentPillar;
    bool handleCollisions = true;

    void OnContactBegin(const engine::Contact& contact) override;
    void OnTriggerBegin(engine::Collider& other) override;
    void OnParticleHit(engine::SceneObject& emitter) override;

private:
    Pillar* FindPillar();
};
