// The physics world of one scene (reach it with ActiveScene().GetSystem<PhysicsWorld>()).
// Each fixed step: objects moved by code (kinematic bodies and colliders without a body) are
// read from their transforms, Bullet takes one step of Time::fixedDeltaTime, dynamic bodies
// write their poses back, and then contact-begin and trigger-begin events are raised on the
// components of both objects. Events are gathered first and sent afterwards, so a callback
// may destroy, deactivate, create or switch bodies freely.
//
// Objects moved by code that stop moving go to sleep inside Bullet, which then skips them;
// moving them wakes them, so contacts between them still begin. An object whose Destroy was
// asked for leaves the simulation at the next step, before the engine frees it at the end of
// the frame. Bullet stays behind this header.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/math.h"
#include "engine/core/scene.h"

namespace engine {

class Collider;
class RigidBody;
struct RaycastHit;

struct PhysicsWorldDef {
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    int solverIterations = 10;
    // Dynamic bodies slower than these (units and radians per second) for deactivationTime
    // seconds go to sleep. Bullet keeps deactivationTime for the whole process.
    float linearSleepingThreshold = 0.8f;
    float angularSleepingThreshold = 1.0f;
    float deactivationTime = 2.0f;
    // Drag of bodies that do not set their own (see RigidBody::SetDrag).
    float drag = 0.0f;
    float angularDrag = 0.05f;
    // Contact solver: error reduction per step, and split impulse, which pushes overlapping
    // bodies apart without adding velocity (stacks stay calmer).
    float contactErp = 0.2f;
    bool splitImpulse = true;
    float splitImpulsePenetrationThreshold = -0.04f;
    // Rounding of box corners; Bullet's 0.04 is a quarter of a small cube.
    float boxMargin = 0.04f;
    // Kinematic bodies that stop moving sleep until code moves them again. Off keeps them
    // awake, and the dynamic bodies touching them too.
    bool kinematicBodiesSleep = true;
};

PhysicsWorldDef DefaultPhysicsWorldDef();

class PhysicsWorld : public SceneSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The current settings; Configure applies new ones to the world and every body in it.
    const PhysicsWorldDef& Def() const;
    void Configure(const PhysicsWorldDef& def);

    void OnFixedStep() override;
    // Every collider leaves the world at once; those of objects kept across scenes join the
    // next scene's world.
    void OnSceneUnload() override;
    // One step of `seconds`, with its events; OnFixedStep calls it with Time::fixedDeltaTime.
    void Step(float seconds);
    // Brings objects moved by code into the world now. The first ray cast of a frame, and the
    // first after each step, does this by itself; call it after moving things when a later
    // cast of the same frame must see the new places.
    void SyncTransforms();

    bool RayCast(const Vec3& origin, const Vec3& direction, float maxDistance,
                 std::uint32_t layerMask, bool hitTriggers, RaycastHit& hit);

    // Counts, for tests and benchmarks.
    int BodyCount() const;
    int AwakeDynamicBodyCount() const;
    std::int64_t StepCount() const;

    // Called by Collider and RigidBody.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void RefreshCollider(Collider& collider);
    void AttachRigidBody(RigidBody& body);
    void DetachRigidBody(RigidBody& body);
    void ApplyRigidBody(RigidBody& body);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
