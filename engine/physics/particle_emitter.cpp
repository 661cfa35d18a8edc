// ParticleEmitter: emission, motion, colour and size over life, and optional collisions that
// cast one ray per particle step through the scene's physics world.
#include "engine/physics/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
constexpr float PI = 3.14159265358979323846f;
// Keeps a bounced particle off the surface it hit.
constexpr float SURFACE_OFFSET = 1e-3f;

// Draws the height along the axis uniformly between the cosine of the cone angle and 1, which
// spreads directions evenly over the cap instead of crowding them at its centre. At 180 degrees
// the range is -1 to 1, the whole sphere; at 0 it is just the axis. A zero axis falls back to +y.
Vec3 RandomInCone(const Vec3& axisIn, float coneDegrees) {
    const float length = glm::length(axisIn);
    const Vec3 axis = length > 0.0f ? axisIn / length : Vec3(0.0f, 1.0f, 0.0f);
    const float cosMax = std::cos(std::clamp(coneDegrees, 0.0f, 180.0f) * PI / 180.0f);
    const float z = Random::Range(cosMax, 1.0f);
    const float phi = Random::Range(0.0f, 2.0f * PI);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    // The helper must not be nearly parallel to the axis, or the cross product would shrink toward
    // zero and could not be normalised.
    const Vec3 helper = std::abs(axis.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    const Vec3 u = glm::normalize(glm::cross(helper, axis));
    const Vec3 v = glm::cross(axis, u);
    return u * (r * std::cos(phi)) + v * (r * std::sin(phi)) + axis * z;
}

// Falls back to the default gravity without an engine or a physics world, so particles can still
// fall in a scene that has no physics.
Vec3 WorldGravity() {
    if (Engine* engine = Engine::CurrentOrNull()) {
        if (auto* world = engine->ActiveScene().FindSystem<PhysicsWorld>())
            return world->Def().gravity;
    }
    return DefaultPhysicsWorldDef().gravity;
}
}  // namespace

// A call while already playing changes nothing, so it cannot restart the cycle or fire its bursts
// again. Particles still alive from an earlier run are kept.
void ParticleEmitter::Play() {
    if (live_.playing) return;
    live_.playing = true;
    live_.playbackTime = 0.0f;
    live_.emitDebt = 0.0f;
}

void ParticleEmitter::Stop(bool clear) {
    live_.playing = false;
    if (clear) Clear();
}

// The arrays run in parallel by index, so they are emptied together. The hits of the last step
// stay readable until the next Simulate.
void ParticleEmitter::Clear() {
    live_.simPositions.clear();
    live_.velocities.clear();
    live_.startSizes.clear();
    live_.data.positions.clear();
    live_.data.colors.clear();
    live_.data.sizes.clear();
    live_.data.ages.clear();
    live_.data.lifetimes.clear();
}

void ParticleEmitter::Emit(int count) {
    if (!HasObject()) return;
    const Transform& t = GetTransform();
    const Mat4 localToWorld = t.LocalToWorldMatrix();
    const Quat rotation = t.Rotation();
    for (int i = 0; i < count; ++i) EmitOne(localToWorld, rotation);
}

void ParticleEmitter::EmitOne(const Mat4& localToWorld, const Quat& worldRotation) {
    if (ParticleCount() >= maxParticles) return;
    // The floor keeps the later division of age by lifetime away from zero, however wide the
    // spread.
    const float lifetime =
        std::max(startLifetime + Random::Range(-lifetimeSpread, lifetimeSpread), 1e-3f);
    const float speed = startSpeed + Random::Range(-speedSpread, speedSpread);
    const float size = std::max(startSize + Random::Range(-sizeSpread, sizeSpread), 0.0f);
    const Vec3 heading = RandomInCone(direction, coneAngle);
    Vec3 offset(0.0f);
    if (shapeRadius > 0.0f) {
        // The cube root fills the sphere evenly by volume: a draw of 0.125 lands at half the
        // radius, and the inner half holds an eighth of the volume.
        offset = RandomInCone(Vec3(0, 1, 0), 180.0f) * (shapeRadius * std::cbrt(Random::Value01()));
    }
    const Vec3 world = Vec3(localToWorld * Vec4(offset, 1.0f));
    if (simulationSpace == Space::LOCAL) {
        live_.simPositions.push_back(offset);
        live_.velocities.push_back(heading * speed);
    } else {
        live_.simPositions.push_back(world);
        // Only the rotation is applied here, so the emitter's scale moves the birth point but does
        // not change the speed.
        live_.velocities.push_back(worldRotation * heading * speed);
    }
    live_.startSizes.push_back(size);
    live_.data.positions.push_back(world);
    live_.data.colors.push_back(startColor);
    live_.data.sizes.push_back(size);
    live_.data.ages.push_back(0.0f);
    live_.data.lifetimes.push_back(lifetime);
}

void ParticleEmitter::EmitFor(float fromTime, float toTime, const Mat4& localToWorld,
                              const Quat& rotation) {
    for (const Burst& burst : bursts) {
        // The end is exclusive, so a burst on the border between two steps fires once, in the
        // later one.
        if (burst.time >= fromTime && burst.time < toTime) {
            for (int i = 0; i < burst.count; ++i) EmitOne(localToWorld, rotation);
        }
    }
    // Fractions of a particle carry over between steps. At 10 per second and 0.016 s each step
    // adds 0.16, so the seventh reaches 1.12, emits one and leaves 0.12.
    live_.emitDebt += std::max(rate, 0.0f) * (toTime - fromTime);
    // 50 per second over 0.02 s comes out a hair under 1 in floats; it must still make one.
    const int due = static_cast<int>(live_.emitDebt + 1e-4f);
    // Rounding up by the small margin can leave the debt slightly negative; the next step pays
    // that back, so the margin does not raise the rate.
    live_.emitDebt -= static_cast<float>(due);
    for (int i = 0; i < due; ++i) EmitOne(localToWorld, rotation);
}

// Fills the gap with the last particle, which costs the same at any index but changes the order. A
// caller walking the arrays must look at the same index again afterwards. A new per-particle array
// has to be dropped here too, or the indices drift apart.
void ParticleEmitter::RemoveAt(std::size_t index) {
    auto drop = [index](auto& list) {
        list[index] = list.back();
        list.pop_back();
    };
    drop(live_.simPositions);
    drop(live_.velocities);
    drop(live_.startSizes);
    drop(live_.data.positions);
    drop(live_.data.colors);
    drop(live_.data.sizes);
    drop(live_.data.ages);
    drop(live_.data.lifetimes);
}

// Emits first, then ages and moves everything, so a newborn particle already gets the whole step.
// Hits are reported last. A step of zero seconds returns before clearing, so a paused frame keeps
// the previous hits.
void ParticleEmitter::Simulate(float seconds) {
    if (seconds <= 0.0f || !HasObject()) return;
    live_.hits.clear();
    live_.hitColliders.clear();
    const Transform& t = GetTransform();
    const Mat4 localToWorld = t.LocalToWorldMatrix();
    const Quat rotation = t.Rotation();

    if (live_.playing) {
        // A zero duration would keep the wrapping loop below from ever ending.
        const float cycle = std::max(duration, 1e-3f);
        float from = live_.playbackTime;
        float to = from + seconds;
        if (loop) {
            // Splits the step at each cycle end so bursts near the seam are not lost. With a
            // duration of 5, a step from 4.9 to 5.2 emits for 4.9 to 5, then for 0 to 0.2.
            while (to >= cycle) {
                EmitFor(from, cycle, localToWorld, rotation);
                from = 0.0f;
                to -= cycle;
            }
            EmitFor(from, to, localToWorld, rotation);
            live_.playbackTime = to;
        } else {
            EmitFor(from, std::min(to, cycle), localToWorld, rotation);
            live_.playbackTime = std::min(to, cycle);
            if (to >= cycle) live_.playing = false;
        }
    }

    const bool local = simulationSpace == Space::LOCAL;
    const Quat toLocal = glm::inverse(rotation);
    const Vec3 gravity = WorldGravity() * gravityFactor;
    // Gravity is a world vector, while local velocities are in the emitter's frame, so it is
    // turned to match.
    const Vec3 simGravity = local ? toLocal * gravity : gravity;
    PhysicsWorld* world =
        collision ? &Engine::Current().ActiveScene().GetSystem<PhysicsWorld>() : nullptr;
    const Mat4 worldToLocal = local && world ? glm::inverse(localToWorld) : Mat4(1.0f);

    // The index advances only for survivors, because RemoveAt puts an unvisited particle into the
    // current slot.
    for (std::size_t i = 0; i < live_.simPositions.size();) {
        live_.data.ages[i] += seconds;
        if (live_.data.ages[i] >= live_.data.lifetimes[i]) {
            RemoveAt(i);
            continue;
        }
        Vec3& velocity = live_.velocities[i];
        velocity += simGravity * seconds;
        Vec3 next = live_.simPositions[i] + velocity * seconds;
        if (world) {
            // Rays need world space. Both ends use the emitter's current matrix, so for local
            // particles the path covers their own motion, not the emitter's.
            const Vec3 from = local ? Vec3(localToWorld * Vec4(live_.simPositions[i], 1.0f))
                                    : live_.simPositions[i];
            const Vec3 to = local ? Vec3(localToWorld * Vec4(next, 1.0f)) : next;
            const Vec3 path = to - from;
            const float length = glm::length(path);
            RaycastHit hit;
            if (length > 0.0f && world->RayCast(from, path, length, collisionMask, false, hit)) {
                const Vec3 worldVelocity = local ? rotation * velocity : velocity;
                live_.hits.push_back(
                    {hit.collider, hit.Object(), hit.point, hit.normal, worldVelocity});
                // Kept in step with hits by index: SendHits uses this reference to find out
                // whether the collider still exists, which the plain pointer in the hit cannot
                // tell.
                live_.hitColliders.emplace_back(hit.collider);
                if (bounce <= 0.0f) {
                    RemoveAt(i);
                    continue;
                }
                const Vec3 bounced = Reflect(worldVelocity, hit.normal) * bounce;
                // The rest of the step after the impact is dropped; the particle waits just off
                // the surface and moves on with its new velocity next step.
                const Vec3 rest = hit.point + hit.normal * SURFACE_OFFSET;
                velocity = local ? toLocal * bounced : bounced;
                next = local ? Vec3(worldToLocal * Vec4(rest, 1.0f)) : rest;
            }
        }
        live_.simPositions[i] = next;
        live_.data.positions[i] = local ? Vec3(localToWorld * Vec4(next, 1.0f)) : next;
        // Stays below 1, since particles at or past their lifetime were removed above. Halfway
        // through, a start size of 2 with an end factor of 0.5 gives 2 * 0.75 = 1.5.
        const float life = live_.data.ages[i] / live_.data.lifetimes[i];
        live_.data.colors[i] = glm::mix(startColor, endColor, life);
        live_.data.sizes[i] = live_.startSizes[i] * glm::mix(1.0f, endSizeFactor, life);
        ++i;
    }
    // Waits until the loop is done, because a handler may call back into this emitter and remove
    // particles.
    SendHits();
}

void ParticleEmitter::SendHits() {
    for (std::size_t i = 0; i < live_.hits.size(); ++i) {
        // Looked up anew for each hit, since a handler called for an earlier one may have
        // destroyed the collider.
        Collider* collider = live_.hitColliders[i].Get();
        if (!collider || !collider->HasObject()) continue;
        SceneObject& target = collider->Object();
        bool sent = false;
        // Searches the earlier hits for the same object, so ten particles striking one wall notify
        // it once.
        for (std::size_t j = 0; j < i && !sent; ++j) sent = live_.hits[j].object == &target;
        if (sent || !target.ActiveInHierarchy()) continue;
        const auto& components = target.Components();
        // Goes by index and rereads the size each time, because a handler may change the component
        // list.
        for (std::size_t k = 0; k < components.size(); ++k) {
            Component& c = *components[k];
            if (c.IsActiveAndEnabled()) c.OnParticleHit(Object());
        }
    }
}

std::vector<ParticleEmitter::ParticleHit> ParticleEmitter::HitsOn(const SceneObject& object) const {
    std::vector<ParticleHit> found;
    for (const ParticleHit& hit : live_.hits) {
        if (hit.object == &object) found.push_back(hit);
    }
    return found;
}

int ParticleEmitter::CountParticlesNear(const Vec3& point, float radius) const {
    const float r2 = radius * radius;
    int count = 0;
    for (const Vec3& p : live_.data.positions) {
        const Vec3 d = p - point;
        // Comparing squared distances saves the root; a particle exactly on the radius counts.
        if (glm::dot(d, d) <= r2) ++count;
    }
    return count;
}

int ParticleEmitter::RemoveParticlesNear(const Vec3& point, float radius, int maxCount) {
    const float r2 = radius * radius;
    int removed = 0;
    for (std::size_t i = 0; i < live_.data.positions.size() && removed < maxCount;) {
        const Vec3 d = live_.data.positions[i] - point;
        if (glm::dot(d, d) <= r2) {
            RemoveAt(i);
            ++removed;
        } else {
            ++i;
        }
    }
    return removed;
}

void ParticleEmitter::OnActivate() {
    if (playOnAwake) Play();
}

void ParticleEmitter::OnFrame() { Simulate(Time::deltaTime); }

// Clears the particles as well, so a later activation starts from an empty emitter.
void ParticleEmitter::OnDeactivate() { Stop(true); }

}  // namespace engine
