// Determinism: the same scene with the same seed and fixed steps ends in bit-identical poses
// (replays depend on it); another seed ends elsewhere, so the check has teeth.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/particle_emitter.h"
#include "engine/testing/harness.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

namespace {

// Moved by code along a curve, as the games move their ships.
class Sweeper : public ComponentOf<Sweeper> {
public:
    void OnFrame() override {
        // The position is computed afresh from the game clock, not accumulated, so x stays within
        // -3 to 3 and equal frame times give equal poses.
        GetTransform().SetPosition({std::sin(Time::time * 2.0f) * 3.0f, 0.6f, 0.0f});
    }
};

// Reacts to contacts with a random kick, so event order feeds back into the simulation.
class Kicker : public ComponentOf<Kicker> {
public:
    void OnContactBegin(const Contact&) override {
        if (auto* rb = GetComponent<RigidBody>()) {
            // The braces fix the draw order, x before y; each kick also advances the random
            // sequence, so one contact more, less or out of order changes all later draws.
            rb->AddForce({Random::Range(-1.0f, 1.0f), Random::Range(0.0f, 2.0f), 0.0f},
                         RigidBody::ForceMode::IMPULSE);
        }
    }
};

// Every random call here is part of the scene: adding, removing or reordering one gives a
// different pile for the same seed.
void BuildPile(Scene&) {
    Make("Floor", Collider::Box({20, 1, 20}), {0, -0.5f, 0});
    Make("Sweeper", Collider::Box({1, 0.4f, 1}), {0, 0.6f, 0}, Body::KINEMATIC)
        ->AddComponent<Sweeper>();
    for (int i = 0; i < 24; ++i) {
        // Every third body is a ball, so 24 bodies make 8 balls and 16 boxes, stacked from y = 1.0
        // up to 1 + 23 * 0.4 = 10.2.
        const bool ball = i % 3 == 0;
        const Vec3 at{Random::Range(-3.0f, 3.0f), 1.0f + i * 0.4f, Random::Range(-0.5f, 0.5f)};
        SceneObject* o =
            Make("Body", ball ? Collider::Sphere(0.2f) : Collider::Box({0.4f, 0.4f, 0.4f}), at,
                 Body::DYNAMIC);
        o->GetTransform().SetEulerAngles({0, Random::Range(0.0f, 90.0f), 0});
        Rb(o).SetVelocity({Random::Range(-2.0f, 2.0f), 0, 0});
        o->AddComponent<Kicker>();
    }
    SceneObject* fountain = CreateObject("Fountain");
    fountain->GetTransform().SetPosition({0, 4, 0});
    auto* e = fountain->AddComponent<ParticleEmitter>();
    e->rate = 40.0f;
    e->coneAngle = 60.0f;
    e->direction = {0, 1, 0};
    e->gravityFactor = 1.0f;
    e->speedSpread = 1.0f;
    // Particles that collide tie their paths to the bodies they meet.
    e->collision = true;
    e->bounce = 0.5f;
    e->simulationSpace = ParticleEmitter::Space::WORLD;
}

// Reads count consecutive floats from values, so callers pass the address of x and rely on the
// other components following it.
void AppendBits(std::vector<std::uint32_t>& out, const float* values, int count) {
    for (int i = 0; i < count; ++i) {
        std::uint32_t bits;
        // Comparing bits is stricter than comparing floats: 0.0 and -0.0 differ, while a NaN
        // matches an identical NaN.
        std::memcpy(&bits, &values[i], sizeof bits);
        out.push_back(bits);
    }
}

// Each run has its own harness, and the state is copied out before that harness is destroyed on
// return.
std::vector<std::uint32_t> RunPile(std::uint32_t seed) {
    HarnessDef def;
    def.seed = seed;
    Harness h(def);
    h.GetEngine().RegisterScene("Pile", BuildPile);
    EXPECT_TRUE(h.LoadScene("Pile"));
    h.StepFrames(300);
    std::vector<std::uint32_t> state;
    for (SceneObject* root : h.GetEngine().AllRoots()) {
        const Transform& t = root->GetTransform();
        AppendBits(state, &t.LocalPosition().x, 3);
        AppendBits(state, &t.LocalRotation().x, 4);
    }
    const auto& particles = h.Find("Fountain")->GetComponent<ParticleEmitter>()->Particles();
    // The particle count matters too: one particle more makes the vector longer and thus unequal.
    for (const Vec3& p : particles.positions) AppendBits(state, &p.x, 3);
    return state;
}

TEST(Determinism, TheSameSeedGivesBitIdenticalPoses) {
    const std::vector<std::uint32_t> first = RunPile(7);
    const std::vector<std::uint32_t> second = RunPile(7);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    EXPECT_NE(first, RunPile(8));
}

}  // namespace
