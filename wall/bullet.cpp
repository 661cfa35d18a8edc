// A shot ball: launch, burst on first contact, and cleanup of balls that missed everything.
#include "wall/bullet.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/contact.h"
#include "engine/physics/rigid_body.h"
#include "foundation/sounds.h"
#include "foundation/utils.h"
#include "wall/level_wall_bombing.h"

void Bullet::OnStart() {
    engine::SceneObject* gunArea = Utils::Find("LevelWallBombing/GunArea");
    engine::SceneObject* direction = Utils::Find("LevelWallBombing/GunArea/BulletDirectionPoint");
    engine::RigidBody* body = GetComponent<engine::RigidBody>();
    if (gunArea && direction && body) {
        // The offset is not normalised, so the distance between the two points scales the speed:
        // 0.5 apart gives 0.5 * 12 = 6 units per second.
        body->SetVelocity(
            (direction->GetTransform().Position() - gunArea->GetTransform().Position()) *
            ballSpeed);
    }
    // OnFixedStep measures the flight from here.
    startingPosition = GetTransform().Position();
}

void Bullet::OnFixedStep() {
    if (glm::length(GetTransform().Position() - startingPosition) > MAX_FLIGHT_DISTANCE) {
        engine::Destroy(&Object());
    }
}

void Bullet::OnContactBegin(const engine::Contact&) { Burst(); }

void Bullet::Burst() {
    engine::SceneObject& ball = Object();
    // One ball can touch several cubes in the same step; the flag lets only the first contact move
    // the sphere and play the sound.
    if (burst_ || !ball.ActiveInHierarchy() || ball.IsDestroyRequested()) return;
    burst_ = true;
    if (engine::SceneObject* sphere =
            Utils::Find("LevelWallBombing/StandArea/" + LevelWallBombing::EXPLODING_SPHERE_NAME)) {
        const engine::Vec3 at = ball.GetTransform().Position();
        engine::Transform& t = sphere->GetTransform();
        // Only x and y follow the ball; the sphere keeps its own z, the depth DrawLevel gave it.
        t.SetPosition({at.x, at.y, t.Position().z});
        sphere->SetActive(true);
    }
    Sounds().PlayAsNew("Explosion", 2.0f);
    engine::Destroy(&ball);
}
