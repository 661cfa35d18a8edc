// A small particle emitter for effects: bursts and a steady rate, lifetime, speed within a
// cone, size and colour over life, gravity, local or world simulation. It simulates in its
// OnFrame with the game clock; the renderer draws Particles(). Random draws come from
// engine::Random, so a seeded run repeats exactly.
//
// With collision on, each particle's step is a ray cast against the layers of collisionMask
// (triggers are ignored). The particle dies, or bounces when bounce > 0, and every object hit
// in a step gets OnParticleHit(emitter object) once on its components; Hits() then lists the
// step's hits with their points, for a receiver that wants them.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"

namespace engine {

class Collider;

class ParticleEmitter : public ComponentOf<ParticleEmitter> {
public:
    enum class Space { LOCAL, WORLD };

    struct Burst {
        float time = 0.0f;  // seconds into each cycle of `duration`
        int count = 0;
    };

    // One entry per live particle in each array; positions are in world space.
    struct ParticleData {
        std::vector<Vec3> positions;
        std::vector<Color> colors;
        std::vector<float> sizes;
        std::vector<float> ages;       // seconds since birth
        std::vector<float> lifetimes;  // seconds it lives in all
        std::size_t Count() const { return positions.size(); }
    };

    struct ParticleHit {
        Collider* collider = nullptr;
        SceneObject* object = nullptr;
        Vec3 point{0.0f};
        Vec3 normal{0.0f};
        Vec3 velocity{0.0f};  // of the particle as it hit
    };

    // Playback.
    float duration = 5.0f;  // one cycle; without loop the emitter stops emitting after it
    bool loop = true;
    bool playOnAwake = true;
    float rate = 10.0f;  // particles per second while playing
    std::vector<Burst> bursts;
    int maxParticles = 1000;

    // Each particle at birth; a spread draws uniformly within value +- spread.
    float startLifetime = 5.0f;
    float lifetimeSpread = 0.0f;
    float startSpeed = 5.0f;
    float speedSpread = 0.0f;
    float startSize = 1.0f;
    float sizeSpread = 0.0f;
    // Size at the end of life as a share of the start size.
    float endSizeFactor = 1.0f;
    // Colour goes from start to end over the particle's life.
    Color startColor = colors::WHITE;
    Color endColor = colors::WHITE;

    // Shape: particles start within shapeRadius of the emitter and fly within coneAngle
    // degrees of `direction` (the emitter's own frame); 180 sends them every way.
    Vec3 direction{0.0f, 1.0f, 0.0f};
    float coneAngle = 25.0f;
    float shapeRadius = 0.0f;

    // Share of the world's gravity.
    float gravityFactor = 0.0f;
    // LOCAL particles move with the emitter; WORLD ones stay where they were born.
    Space simulationSpace = Space::LOCAL;

    bool collision = false;
    std::uint32_t collisionMask = Layers::ALL;
    // 0: a particle dies on its first hit; above 0 it bounces, keeping this share of speed.
    float bounce = 0.0f;

    void Play();
    // Stops emitting; live particles live on unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    bool IsPlaying() const { return live_.playing; }
    // Playing or still showing particles.
    bool IsAlive() const { return live_.playing || !live_.data.positions.empty(); }
    float PlaybackTime() const { return live_.playbackTime; }

    // Emits `count` particles now, playing or not (up to maxParticles).
    void Emit(int count);
    // Advances by `seconds`; OnFrame calls it with the frame's game time.
    void Simulate(float seconds);

    const ParticleData& Particles() const { return live_.data; }
    int ParticleCount() const { return static_cast<int>(live_.data.positions.size()); }
    // Live particles within `radius` of a world point.
    int CountParticlesNear(const Vec3& point, float radius) const;
    // Removes up to maxCount of them, in the order they are stored; returns how many.
    int RemoveParticlesNear(const Vec3& point, float radius, int maxCount = INT_MAX);
    // Hits of the last simulation step, and those on one object.
    const std::vector<ParticleHit>& Hits() const { return live_.hits; }
    std::vector<ParticleHit> HitsOn(const SceneObject& object) const;

    void OnActivate() override;
    void OnFrame() override;
    void OnDeactivate() override;

private:
    void EmitOne(const Mat4& localToWorld, const Quat& worldRotation);
    void EmitFor(float fromTime, float toTime, const Mat4& localToWorld, const Quat& rotation);
    void RemoveAt(std::size_t index);
    void SendHits();

    // What a copy made by Instantiate starts without: it has its own particles.
    struct Live {
        Live() = default;
        Live(const Live&) {}
        Live& operator=(const Live&) { return *this; }
        bool playing = false;
        float playbackTime = 0.0f;
        float emitDebt = 0.0f;
        // In simulation space (local or world).
        std::vector<Vec3> simPositions;
        std::vector<Vec3> velocities;
        std::vector<float> startSizes;
        ParticleData data;
        std::vector<ParticleHit> hits;
        std::vector<Ref<Collider>> hitColliders;
    };
    Live live_;
};

}  // namespace engine
