// Scene-wide physics queries and the layer collision matrix. Ray casts go to the physics world
// of the active scene. The matrix is process-wide, like a project setting: scene builders set
// it, and bodies pick changes up at the next step.
#pragma once

#include <cstdint>
#include <limits>

#include "engine/core/layers.h"
#include "engine/core/math.h"

namespace engine {

class Collider;
class RigidBody;
class SceneObject;

struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};  // surface normal at the point, facing the ray
    float distance = 0.0f;
    Collider* collider = nullptr;

    SceneObject* Object() const;
    RigidBody* AttachedRigidBody() const;
};

class Physics {
public:
    // Every layer except "Ignore Raycast".
    static constexpr std::uint32_t DEFAULT_RAYCAST_LAYERS = ~(1u << Layers::IGNORE_RAYCAST);
    static constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

    // Whether ray casts report trigger colliders.
    static inline bool queriesHitTriggers = true;

    // The closest collider on a layer of `layerMask` along the ray, within maxDistance. The
    // direction need not be unit length; a zero direction hits nothing. A ray that starts
    // inside a shape does not hit that shape.
    static bool RayCast(const Vec3& origin, const Vec3& direction, float maxDistance,
                        std::uint32_t layerMask, RaycastHit& hit);
    static bool RayCast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = INFINITE_DISTANCE,
                        std::uint32_t layerMask = DEFAULT_RAYCAST_LAYERS);

    // Layer collision matrix; every pair of layers collides until told otherwise.
    static void SetLayerCollision(int layerA, int layerB, bool collide);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetLayerCollision(int layerA, int layerB);
    static void ResetLayerCollisions();
    // Bit n is set when `layer` collides with layer n.
    static std::uint32_t CollisionMask(int layer);
    // Changes each time the matrix does.
    static std::uint32_t LayerMatrixVersion();

    static Vec3 Reflect(const Vec3& direction, const Vec3& normal) {
        return engine::Reflect(direction, normal);
    }
};

}  // namespace engine
