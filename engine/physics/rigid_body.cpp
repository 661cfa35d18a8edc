// RigidBody: its settings live here and are pushed into Bullet whenever it is in a world.
#include "engine/physics/rigid_body.h"

#include "engine/core/engine.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
// Guards each use of the Bullet body in this file: a null record, a kinematic one or one outside
// the world gives false, and callers then use stored values or do nothing.
bool IsDynamic(const PhysicsBody* record) {
    return record && record->kind == PhysicsBody::Kind::DYNAMIC && record->inWorld;
}
}  // namespace

RigidBody::~RigidBody() {
    if (link_.body) link_.body->world->DetachRigidBody(*this);
}

// Setters store their value before calling this, because the world is handed only the component.
// Without a link nothing is pushed and the fields simply keep the values.
void RigidBody::Apply() {
    if (link_.body) link_.body->world->ApplyRigidBody(*this);
}

void RigidBody::SetKinematic(bool kinematic) {
    // Leaving early matters: SetKinematic(false) on a body that is already dynamic would otherwise
    // clear its stored velocities.
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    if (!kinematic) {
        velocity_ = Vec3(0.0f);
        angularVelocity_ = Vec3(0.0f);
    }
    Apply();
}

void RigidBody::SetMass(float mass) {
    mass_ = mass;
    Apply();
}

void RigidBody::SetUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    Apply();
}

// Bullet holds the live value of a dynamic body, so it is asked first; velocity_ is only what was
// last stored here and goes stale once the simulation moves the body.
Vec3 RigidBody::Velocity() const {
    const PhysicsBody* record = link_.body;
    if (IsDynamic(record)) return FromBullet(record->body->getLinearVelocity());
    // A body moved by code reports how fast its transform moved over the last step.
    if (record && kinematic_) return record->velocity;
    return velocity_;
}

void RigidBody::SetVelocity(const Vec3& velocity) {
    velocity_ = velocity;
    PhysicsBody* record = link_.body;
    if (IsDynamic(record)) {
        record->body->setLinearVelocity(ToBullet(velocity));
        // Bullet does not integrate a sleeping body, so without waking it the new velocity would
        // not move it.
        record->body->activate(true);
    }
}

Vec3 RigidBody::AngularVelocity() const {
    const PhysicsBody* record = link_.body;
    if (IsDynamic(record)) return FromBullet(record->body->getAngularVelocity());
    return angularVelocity_;
}

void RigidBody::SetAngularVelocity(const Vec3& angularVelocity) {
    angularVelocity_ = angularVelocity;
    PhysicsBody* record = link_.body;
    if (IsDynamic(record)) {
        record->body->setAngularVelocity(ToBullet(angularVelocity));
        record->body->activate(true);
    }
}

void RigidBody::SetConstraints(unsigned constraints) {
    constraints_ = constraints;
    Apply();
}

void RigidBody::SetContinuousCollision(bool enabled, float motionThreshold,
                                       float sweptSphereRadius) {
    continuous_ = enabled;
    ccdMotionThreshold_ = motionThreshold;
    ccdSweptSphereRadius_ = sweptSphereRadius;
    Apply();
}

// Zero or more is the body's own drag. A negative value is resolved on each call, so the answer
// follows the settings of the world the body is in.
float RigidBody::Drag() const {
    if (drag_ >= 0.0f) return drag_;
    return link_.body ? link_.body->world->Def().drag : DefaultPhysicsWorldDef().drag;
}

void RigidBody::SetDrag(float drag) {
    // A stored negative would read as WORLD_DEFAULT, so SetDrag(-0.5) gives 0, no drag; this
    // setter cannot hand the body back to the world's drag.
    drag_ = drag < 0.0f ? 0.0f : drag;
    Apply();
}

float RigidBody::AngularDrag() const {
    if (angularDrag_ >= 0.0f) return angularDrag_;
    return link_.body ? link_.body->world->Def().angularDrag : DefaultPhysicsWorldDef().angularDrag;
}

void RigidBody::SetAngularDrag(float angularDrag) {
    angularDrag_ = angularDrag < 0.0f ? 0.0f : angularDrag;
    Apply();
}

void RigidBody::SetSleepingThresholds(float linear, float angular) {
    sleepLinear_ = linear;
    sleepAngular_ = angular;
    Apply();
}

bool RigidBody::IsSleeping() const {
    const PhysicsBody* record = link_.body;
    return IsDynamic(record) && !record->body->isActive();
}

void RigidBody::WakeUp() {
    if (IsDynamic(link_.body)) link_.body->body->activate(true);
}

void RigidBody::Sleep() {
    PhysicsBody* record = link_.body;
    if (!IsDynamic(record)) return;
    // Bullet keeps velocities through sleep, so they are zeroed first; otherwise the body would
    // resume its old motion on waking.
    record->body->setLinearVelocity(btVector3(0, 0, 0));
    record->body->setAngularVelocity(btVector3(0, 0, 0));
    record->body->forceActivationState(ISLAND_SLEEPING);
}

// Outside a world a stored impulse is divided by the mass, floored at 1e-6 against division by
// zero: 6 on a mass of 2 adds 3 to velocity_. FORCE and ACCELERATION are dropped there.
void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
    PhysicsBody* record = link_.body;
    if (kinematic_) return;
    if (!IsDynamic(record)) {
        // Before the body is in a world only the instant kinds can be kept.
        if (mode == ForceMode::IMPULSE) velocity_ += force / std::max(mass_, 1e-6f);
        if (mode == ForceMode::VELOCITY_CHANGE) velocity_ += force;
        return;
    }
    btRigidBody& body = *record->body;
    switch (mode) {
        case ForceMode::FORCE:
            body.applyCentralForce(ToBullet(force));
            break;
        case ForceMode::ACCELERATION:
            // Bullet divides by the mass again, which cancels it: 3 on a mass of 2 goes in as
            // force 6 and accelerates the body by 3.
            body.applyCentralForce(ToBullet(force * mass_));
            break;
        case ForceMode::IMPULSE:
            body.applyCentralImpulse(ToBullet(force));
            break;
        case ForceMode::VELOCITY_CHANGE:
            body.setLinearVelocity(body.getLinearVelocity() + ToBullet(force));
            break;
    }
    body.activate(true);
}

void RigidBody::AddTorque(const Vec3& torque, ForceMode mode) {
    PhysicsBody* record = link_.body;
    if (kinematic_) return;
    if (!IsDynamic(record)) {
        // The other modes are dropped here; an impulse could not become a spin without the inertia
        // that the Bullet body holds.
        if (mode == ForceMode::VELOCITY_CHANGE) angularVelocity_ += torque;
        return;
    }
    btRigidBody& body = *record->body;
    const btMatrix3x3 inertia = body.getInvInertiaTensorWorld().inverse();
    switch (mode) {
        case ForceMode::FORCE:
            body.applyTorque(ToBullet(torque));
            break;
        case ForceMode::ACCELERATION:
            // Torque is inertia times angular acceleration, so this product cancels the inverse
            // inertia Bullet applies later.
            body.applyTorque(inertia * ToBullet(torque));
            break;
        case ForceMode::IMPULSE:
            body.applyTorqueImpulse(ToBullet(torque));
            break;
        case ForceMode::VELOCITY_CHANGE:
            body.setAngularVelocity(body.getAngularVelocity() + ToBullet(torque));
            break;
    }
    body.activate(true);
}

Collider* RigidBody::BodyCollider() const { return link_.body ? link_.body->collider : nullptr; }

void RigidBody::OnActivate() {
    Engine::Current().ActiveScene().GetSystem<PhysicsWorld>().AttachRigidBody(*this);
}

void RigidBody::OnDeactivate() {
    // Uses the world kept in the link, not the active scene's, so the body leaves the world it
    // joined even if another scene is active by now.
    if (link_.body) link_.body->world->DetachRigidBody(*this);
}

}  // namespace engine
