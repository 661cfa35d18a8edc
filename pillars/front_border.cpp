/*
 * Tells balls and particles apart by object name, then removes them: a ball by its own touch
 * counter, particles through their emitter.
 */
#include "pillars/front_border.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/contact.h"
#include "engine/physics/particle_emitter.h"
#include "pillars/hitting_ball.h"

void FrontBorder::OnContactBegin(const engine::Contact& contact) {
    engine::SceneObject* other = contact.otherObject;
    if (!other || other->Name().find("ShootingBall") == std::string::npos) return;
    HittingBall* ball = other->GetComponent<HittingBall>();
    // The counter starts at 2: the first touch leaves 1 and returns false, the second leaves 0 and
    // destroys the ball.
    if (ball && ball->GotHit()) engine::Destroy(other);
}

void FrontBorder::OnParticleHit(engine::SceneObject& emitterObject) {
    if (emitterObject.Name() != "BallShooter") return;
    auto* emitter = emitterObject.GetComponent<engine::ParticleEmitter>();
    if (!emitter) return;
    for (const engine::ParticleEmitter::ParticleHit& hit : emitter->Hits()) {
        if (hit.object == &Object()) emitter->RemoveParticlesNear(hit.point, PARTICLE_REACH, 1);
    }
}
