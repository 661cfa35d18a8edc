// Collider: joins the physics world of the active scene while it is active and enabled.
#include "engine/physics/collider.h"

#include "engine/core/engine.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

// Takes the collider out of its world before its memory goes, so the record is not left pointing
// at it. Copies start unlinked, so destroying one leaves the original's record alone.
Collider::~Collider() {
    if (link_.body) link_.body->world->RemoveCollider(*this);
}

Collider Collider::Box(const Vec3& size, const Vec3& center) {
    Collider c(Shape::BOX);
    c.size = size;
    c.center = center;
    return c;
}

Collider Collider::Sphere(float radius, const Vec3& center) {
    Collider c(Shape::SPHERE);
    c.radius = radius;
    c.center = center;
    return c;
}

Collider Collider::Capsule(float radius, float height, int direction, const Vec3& center) {
    Collider c(Shape::CAPSULE);
    c.radius = radius;
    c.height = height;
    c.direction = direction;
    c.center = center;
    return c;
}

void Collider::Refresh() {
    if (link_.body) link_.body->world->RefreshCollider(*this);
}

// Once linked, the world's record gives the answer, even if that is null. Before that the object's
// own components are searched, and a collider without an object gets null.
RigidBody* Collider::AttachedRigidBody() const {
    if (link_.body) return link_.body->rigidBody;
    return HasObject() ? GetComponent<RigidBody>() : nullptr;
}

void Collider::OnActivate() {
    Engine::Current().ActiveScene().GetSystem<PhysicsWorld>().AddCollider(*this);
}

// Goes through the world kept in the record, not the active scene's, because the active scene may
// have changed since OnActivate.
void Collider::OnDeactivate() {
    if (link_.body) link_.body->world->RemoveCollider(*this);
}

}  // namespace engine
