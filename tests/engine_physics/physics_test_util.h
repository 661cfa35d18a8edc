// Helpers of the physics tests: a component that records every physics hook it receives, and
// one-line builders for objects with a collider and an optional body.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace physics_test {

using namespace engine;

// Builds physics objects for the tests and logs the hooks they receive. Make gives an object a
// Recorder, a collider and perhaps a RigidBody; during steps the hooks append to the Recorder's
// lists, which tests read back through Rec. A ContactRecord keeps the other object's name by
// value, while its two pointers own nothing and hold good only as long as that object exists.
struct ContactRecord {
    std::string other;
    Collider* otherCollider = nullptr;
    SceneObject* otherObject = nullptr;
    Vec3 normal{0.0f};
    Vec3 point{0.0f};
    int pointCount = 0;
    Vec3 relativeVelocity{0.0f};
};

// Entries come in order of arrival and are never cleared, so a list's size counts the calls since
// the object was made.
class Recorder : public ComponentOf<Recorder> {
public:
    void OnContactBegin(const Contact& c) override {
        ContactRecord r;
        r.other = c.otherObject->Name();
        r.otherCollider = c.other;
        r.otherObject = c.otherObject;
        // Contact 0 is read only when there is one; a contact without points is recorded with zero
        // vectors.
        r.normal = c.pointCount > 0 ? c.GetContact(0).normal : Vec3(0.0f);
        r.point = c.pointCount > 0 ? c.GetContact(0).point : Vec3(0.0f);
        r.pointCount = c.pointCount;
        r.relativeVelocity = c.relativeVelocity;
        contacts.push_back(r);
    }
    void OnTriggerBegin(Collider& other) override { triggers.push_back(other.Object().Name()); }
    void OnParticleHit(SceneObject& emitter) override { particleHits.push_back(emitter.Name()); }

    std::vector<ContactRecord> contacts;
    std::vector<std::string> triggers;
    std::vector<std::string> particleHits;
};

enum class Body { NONE, KINEMATIC, DYNAMIC };

inline const char* BodyName(Body body) {
    switch (body) {
        case Body::NONE:
            return "collider";
        case Body::KINEMATIC:
            return "kinematic";
        case Body::DYNAMIC:
            return "dynamic";
    }
    return "?";
}

// The position is in world space even when a parent is given. Body::NONE adds no RigidBody, which
// leaves a fixed collider.
inline SceneObject* Make(const std::string& name, const Collider& shape, const Vec3& position,
                         Body body = Body::NONE, int layer = 0, SceneObject* parent = nullptr) {
    SceneObject* object = CreateObject(name, parent);
    object->SetLayer(layer);
    object->GetTransform().SetPosition(position);
    object->AddComponent<Recorder>();
    object->AddComponent<Collider>(shape);
    if (body != Body::NONE) {
        object->AddComponent<RigidBody>()->SetKinematic(body == Body::KINEMATIC);
    }
    return object;
}

inline Recorder& Rec(SceneObject* object) { return *object->GetComponent<Recorder>(); }
// Needs an object made with a body; the pointer is dereferenced unchecked.
inline RigidBody& Rb(SceneObject* object) { return *object->GetComponent<RigidBody>(); }
// Looks up the active scene's world at each call, so it follows a scene load.
inline PhysicsWorld& World() { return Engine::Current().ActiveScene().GetSystem<PhysicsWorld>(); }
inline float Y(SceneObject* object) { return object->GetTransform().Position().y; }

}  // namespace physics_test
