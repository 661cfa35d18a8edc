// Internal to engine/physics: the world's record of one collider in Bullet, and conversions
// between our math types and Bullet's. Nothing outside this folder includes it.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/math.h"

namespace engine {

class Collider;
class PhysicsWorld;
class RigidBody;
class SceneObject;
class Transform;

// Position, rotation and scale, laid out without padding so that poses compare as bytes.
struct BodyPose {
    Vec3 position{0.0f};
    Quat rotation = IDENTITY_ROTATION;
    Vec3 scale{1.0f};
};

// Records live in chunks, each holding its Bullet body, so the per-step walks over them (ours
// and Bullet's) read memory in order. Fields used every step come first.
struct PhysicsBody {
    // STATIC: a collider without a body, moved by code. KINEMATIC: moved by code, pushes
    // dynamic bodies. DYNAMIC: moved by the simulation.
    enum class Kind { STATIC, KINEMATIC, DYNAMIC };

    SceneObject* object = nullptr;
    Transform* transform = nullptr;
    btRigidBody* body = nullptr;  // in bodyStorage below
    Kind kind = Kind::STATIC;
    int layer = 0;
    bool inWorld = false;
    bool wake = false;    // moved by code: awake for the next step, asleep after it
    bool asleep = false;  // mirrors Bullet's state for bodies moved by code
    bool sourceValid = false;
    bool wasAwake = false;
    // What the world pose of a body moved by code was made from, to skip unchanged ones.
    BodyPose sourceLocal;
    BodyPose sourceParent;
    // Object pose last handed to Bullet (moved by code), and its position at the last step.
    Vec3 worldPosition{0.0f};
    Quat worldRotation = IDENTITY_ROTATION;
    Vec3 stepPosition{0.0f};
    // Velocity before this step and before the one before it, for contact events.
    Vec3 velocity{0.0f};
    Vec3 previousVelocity{0.0f};
    // Local pose last written back (dynamic), to tell when code moved the object.
    Vec3 localPosition{0.0f};
    Quat localRotation = IDENTITY_ROTATION;
    Vec3 scale{1.0f};   // world scale the shape was built for
    Vec3 offset{0.0f};  // collider centre times scale, in the object's frame

    PhysicsWorld* world = nullptr;
    Collider* collider = nullptr;
    RigidBody* rigidBody = nullptr;
    std::uint32_t id = 0;   // unique for the world's life, unlike addresses
    std::size_t index = 0;  // in the world's list
    std::unique_ptr<btCollisionShape> shape;
    std::optional<btRigidBody> bodyStorage;
};

inline btVector3 ToBullet(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBullet(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Vec3 FromBullet(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline Quat FromBullet(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace engine
