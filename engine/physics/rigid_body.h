// Makes an object's collider a rigid body. Kinematic bodies are moved by code through their
// transform and push dynamic bodies; dynamic bodies are moved by the simulation, which writes
// their pose back to the transform after each step. A body can switch between the two at any
// time. Setting the transform of a dynamic body by code moves the body there (keeping its
// velocity); moving its parent does not, the body keeps its place in the world. A RigidBody
// needs a Collider on its own object to take part.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"

namespace engine {

class RigidBody : public ComponentOf<RigidBody> {
public:
    enum Constraint : unsigned {
        NONE = 0,
        FREEZE_POSITION_X = 1u << 0,
        FREEZE_POSITION_Y = 1u << 1,
        FREEZE_POSITION_Z = 1u << 2,
        FREEZE_ROTATION_X = 1u << 3,
        FREEZE_ROTATION_Y = 1u << 4,
        FREEZE_ROTATION_Z = 1u << 5,
        FREEZE_POSITION = FREEZE_POSITION_X | FREEZE_POSITION_Y | FREEZE_POSITION_Z,
        FREEZE_ROTATION = FREEZE_ROTATION_X | FREEZE_ROTATION_Y | FREEZE_ROTATION_Z,
        FREEZE_ALL = FREEZE_POSITION | FREEZE_ROTATION,
    };
    enum class ForceMode { FORCE, ACCELERATION, IMPULSE, VELOCITY_CHANGE };

    // Negative drag and sleeping values mean "the world's default" (PhysicsWorldDef).
    static constexpr float WORLD_DEFAULT = -1.0f;

    RigidBody() = default;
    RigidBody(const RigidBody& other) = default;
    ~RigidBody() override;

    bool IsKinematic() const { return kinematic_; }
    // Kinematic to dynamic starts the body at rest, awake, under gravity.
    void SetKinematic(bool kinematic);

    float Mass() const { return mass_; }
    void SetMass(float mass);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);

    Vec3 Velocity() const;
    void SetVelocity(const Vec3& velocity);
    // Radians per second about each world axis.
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& angularVelocity);

    unsigned Constraints() const { return constraints_; }
    void SetConstraints(unsigned constraints);

    // Continuous collision keeps small fast bodies (balls, bullets) from passing through thin
    // ones: a body that moves more than the motion threshold in a step sweeps a sphere of the
    // given radius along its path. Negative values pick them from the shape.
    bool ContinuousCollision() const { return continuous_; }
    void SetContinuousCollision(bool enabled, float motionThreshold = WORLD_DEFAULT,
                                float sweptSphereRadius = WORLD_DEFAULT);

    // Drag takes this share of the velocity away per second: each step multiplies the
    // velocity by 1 / (1 + drag * step).
    float Drag() const;
    void SetDrag(float drag);
    float AngularDrag() const;
    void SetAngularDrag(float angularDrag);

    // Below these speeds (units and radians per second) for a while, the body sleeps.
    void SetSleepingThresholds(float linear, float angular);
    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    // Ignored by kinematic bodies. Forces last for the next step.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::FORCE);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::FORCE);

    // The collider this body moves, when it is in a world.
    Collider* BodyCollider() const;

    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class PhysicsWorld;
    void Apply();

    PhysicsLink link_;
    bool kinematic_ = false;
    float mass_ = 1.0f;
    bool useGravity_ = true;
    unsigned constraints_ = NONE;
    bool continuous_ = false;
    float ccdMotionThreshold_ = WORLD_DEFAULT;
    float ccdSweptSphereRadius_ = WORLD_DEFAULT;
    float drag_ = WORLD_DEFAULT;
    float angularDrag_ = WORLD_DEFAULT;
    float sleepLinear_ = WORLD_DEFAULT;
    float sleepAngular_ = WORLD_DEFAULT;
    // Held until the body joins a world.
    Vec3 velocity_{0.0f};
    Vec3 angularVelocity_{0.0f};
};

}  // namespace engine
