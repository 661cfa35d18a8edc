// The shape of an object for physics: a box, sphere or capsule around a centre in the object's
// own frame, scaled by its world (lossy) scale. With a RigidBody on the same object the
// collider is that body's shape; without one it is a fixed collider that follows its
// transform, moved by code, and still raises contact and trigger events.
//
// Changes to the shape fields, isTrigger, friction or bounciness after the collider has
// joined the world take effect after Refresh(). Only the first collider of an object with a
// RigidBody belongs to the body; further colliders on that object follow its transform as
// fixed colliders. Colliders of objects kept across scene loads join the next scene's world.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class PhysicsWorld;
class RigidBody;
struct PhysicsBody;

// A link to the world's record; copies start unlinked.
class PhysicsLink {
public:
    PhysicsLink() = default;
    PhysicsLink(const PhysicsLink&) {}
    PhysicsLink& operator=(const PhysicsLink&) { return *this; }
    PhysicsBody* body = nullptr;
};

class Collider : public ComponentOf<Collider> {
public:
    enum class Shape { BOX, SPHERE, CAPSULE };

    Collider() = default;
    explicit Collider(Shape shape) : shape(shape) {}
    Collider(const Collider& other) = default;
    ~Collider() override;

    static Collider Box(const Vec3& size, const Vec3& center = Vec3(0.0f));
    static Collider Sphere(float radius, const Vec3& center = Vec3(0.0f));
    // Height is end to end, caps included; direction is the axis: 0 x, 1 y, 2 z.
    static Collider Capsule(float radius, float height, int direction = 1,
                            const Vec3& center = Vec3(0.0f));

    Shape shape = Shape::BOX;
    Vec3 center{0.0f};
    Vec3 size{1.0f};      // box
    float radius = 0.5f;  // sphere, capsule
    float height = 2.0f;  // capsule
    int direction = 1;    // capsule
    bool isTrigger = false;
    // Friction multiplies between the two colliders; bounciness takes the larger of the two.
    float friction = 0.5f;
    float bounciness = 0.0f;

    // Rebuilds the shape from the fields above.
    void Refresh();
    RigidBody* AttachedRigidBody() const;
    bool InWorld() const { return link_.body != nullptr; }

    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class PhysicsWorld;
    PhysicsLink link_;
};

}  // namespace engine
