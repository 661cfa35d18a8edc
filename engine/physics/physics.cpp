// Physics queries of the active scene and the process-wide layer collision matrix.
#include "engine/physics/physics.h"

#include <array>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
// The masks stay symmetric: bit b of layer a's mask equals bit a of layer b's. The version lets a
// reader notice a change without comparing masks.
struct LayerMatrix {
    std::array<std::uint32_t, Layers::COUNT> masks;
    std::uint32_t version = 1;
    LayerMatrix() { masks.fill(Layers::ALL); }
};

// Built on first use, so it is ready even when called during static initialisation.
LayerMatrix& Matrix() {
    static LayerMatrix matrix;
    return matrix;
}

// Guards both the array index and the shift, which is undefined for a negative or too large count.
bool ValidLayer(int layer) { return layer >= 0 && layer < Layers::COUNT; }
}  // namespace

SceneObject* RaycastHit::Object() const { return collider ? &collider->Object() : nullptr; }

RigidBody* RaycastHit::AttachedRigidBody() const {
    return collider ? collider->AttachedRigidBody() : nullptr;
}

// Without an engine it returns false and leaves the hit untouched.
bool Physics::RayCast(const Vec3& origin, const Vec3& direction, float maxDistance,
                      std::uint32_t layerMask, RaycastHit& hit) {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return false;
    return engine->ActiveScene().GetSystem<PhysicsWorld>().RayCast(
        origin, direction, maxDistance, layerMask, queriesHitTriggers, hit);
}

bool Physics::RayCast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask) {
    return RayCast(origin, direction, maxDistance, layerMask, hit);
}

// Writes both directions. Separating layers 3 and 5 clears bit 5 in mask 3 and bit 3 in mask 5. An
// invalid layer changes nothing, not even the version.
void Physics::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return;
    LayerMatrix& m = Matrix();
    const std::uint32_t bitA = 1u << layerA;
    const std::uint32_t bitB = 1u << layerB;
    if (collide) {
        m.masks[layerA] |= bitB;
        m.masks[layerB] |= bitA;
    } else {
        m.masks[layerA] &= ~bitB;
        m.masks[layerB] &= ~bitA;
    }
    ++m.version;
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    SetLayerCollision(layerA, layerB, !ignore);
}

bool Physics::GetLayerCollision(int layerA, int layerB) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
    // One direction is enough, because the masks are symmetric.
    return (Matrix().masks[layerA] & (1u << layerB)) != 0;
}

void Physics::ResetLayerCollisions() {
    LayerMatrix& m = Matrix();
    m.masks.fill(Layers::ALL);
    // Counts on instead of returning to 1, or a reader that last saw 1 would miss the reset.
    ++m.version;
}

// An invalid layer gets an empty mask, so it collides with nothing.
std::uint32_t Physics::CollisionMask(int layer) {
    return ValidLayer(layer) ? Matrix().masks[layer] : 0u;
}

std::uint32_t Physics::LayerMatrixVersion() { return Matrix().version; }

}  // namespace engine
