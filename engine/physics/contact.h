// What a contact-begin event carries to the components of each object involved. Everything
// is seen from the receiving object: normals point toward it, and the relative velocity is
// its own velocity minus the other's, both as they were before the step that found the contact.
#pragma once

#include <array>

#include "engine/core/math.h"

namespace engine {

class Collider;
class SceneObject;

struct ContactPoint {
    Vec3 point{0.0f};         // world point midway between the two surfaces
    Vec3 normal{0.0f};        // unit normal pointing from the other object toward the receiver
    float separation = 0.0f;  // negative while the shapes overlap
};

struct Contact {
    static constexpr int MAX_POINTS = 4;

    Collider* other = nullptr;  // the other object's collider
    SceneObject* otherObject = nullptr;
    Collider* self = nullptr;  // the receiver's own collider
    std::array<ContactPoint, MAX_POINTS> points{};
    int pointCount = 0;
    Vec3 relativeVelocity{0.0f};

    const ContactPoint& GetContact(int index) const { return points[index]; }
};

}  // namespace engine
