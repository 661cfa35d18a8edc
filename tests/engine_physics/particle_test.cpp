// Particle emitters: emission by rate and burst, life, colour and size over life, removal
// near a point, and collisions that reach the object hit through OnParticleHit.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/particle_emitter.h"
#include "engine/testing/harness.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

namespace {

// Drives particle emitters through fixed steps and checks how many particles live, where they are
// and whom they hit. Each test starts a Harness, gets an emitter from MakeEmitter with rate and
// cone angle at zero, sets what it needs and steps the clock. Results are read from the parallel
// arrays of Particles(), where one index means one particle. For collisions the record runs the
// other way: the object hit receives OnParticleHit, and Recorder or Swallower keeps what arrived.
constexpr int TARGET_LAYER = 8;

// With the rate at zero, a test counts only the bursts and Emit calls it asks for; with the cone
// closed, particles follow direction exactly, so positions can be worked out.
ParticleEmitter& MakeEmitter(const std::string& name, const Vec3& position) {
    SceneObject* object = CreateObject(name);
    object->GetTransform().SetPosition(position);
    auto* emitter = object->AddComponent<ParticleEmitter>();
    emitter->rate = 0.0f;
    emitter->coneAngle = 0.0f;
    return *emitter;
}

// One particle per step from the rate; each lives 15 steps (0.30 s < 0.31 s) and dies on
// the 16th.
TEST(Particles, RateAndBurstsEmitAndLifetimeEnds) {
    Harness h;
    ParticleEmitter& e = MakeEmitter("Sparks", {0, 0, 0});
    e.rate = 50.0f;
    e.bursts = {{0.0f, 20}, {0.5f, 5}};
    e.startLifetime = 0.31f;
    e.duration = 1.0f;
    e.loop = false;
    // One step is 0.02 s, so a rate of 50 gives 50 * 0.02 = 1 particle beside the burst of 20.
    h.StepFrames(1);
    EXPECT_EQ(e.ParticleCount(), 20 + 1);
    h.StepFrames(15);  // step 16: the first burst and the first of the rate are gone
    EXPECT_EQ(e.ParticleCount(), 15);
    // Alive at step 30 are the rate's particles from steps 16 to 30, which makes 15, and the 5 of
    // the burst.
    h.StepFrames(14);  // step 30: past 0.5 s, the second burst is alive
    EXPECT_EQ(e.ParticleCount(), 15 + 5);
    h.StepFrames(30);
    EXPECT_FALSE(e.IsPlaying());  // no loop: stopped after its duration
    // This ends at step 80, 1.6 s: emission stopped at 1.0 s and the last particles lived 0.31 s
    // more.
    h.StepFrames(20);
    EXPECT_EQ(e.ParticleCount(), 0);
    EXPECT_FALSE(e.IsAlive());
}

TEST(Particles, ALoopingEmitterRepeatsItsBursts) {
    Harness h;
    ParticleEmitter& e = MakeEmitter("Pulse", {0, 0, 0});
    e.bursts = {{0.1f, 3}};
    e.duration = 0.4f;
    // The long life keeps each particle to the end, so the count is the total emitted: 3 bursts *
    // 3 = 9.
    e.startLifetime = 10.0f;
    h.StepSeconds(1.0f);  // bursts at 0.1, 0.5 and 0.9 s
    EXPECT_EQ(e.ParticleCount(), 9);
    EXPECT_TRUE(e.IsPlaying());
}

TEST(Particles, ColourSizeAndPositionFollowTheirLife) {
    Harness h;
    ParticleEmitter& e = MakeEmitter("Smoke", {1, 2, 3});
    e.startLifetime = 1.0f;
    e.startSpeed = 2.0f;
    e.direction = {1, 0, 0};
    e.startSize = 0.4f;
    e.endSizeFactor = 0.5f;
    e.startColor = {1, 0, 0, 1};
    e.endColor = {0, 0, 1, 0};
    e.simulationSpace = ParticleEmitter::Space::WORLD;
    e.Emit(1);
    h.StepSeconds(0.5f);
    // ASSERT ends the test here if the particle is missing, since index 0 is read below.
    ASSERT_EQ(e.ParticleCount(), 1);
    const auto& p = e.Particles();
    // Half of the life has passed: x = 1 + 2 * 0.5 = 2, the colours are halfway, and the size is
    // midway between 0.4 and 0.4 * 0.5 = 0.2, so 0.3.
    EXPECT_NEAR(p.positions[0].x, 2.0f, 1e-3f);
    EXPECT_NEAR(p.positions[0].y, 2.0f, 1e-4f);
    EXPECT_NEAR(p.colors[0].r, 0.5f, 1e-3f);
    EXPECT_NEAR(p.colors[0].b, 0.5f, 1e-3f);
    EXPECT_NEAR(p.colors[0].a, 0.5f, 1e-3f);
    EXPECT_NEAR(p.sizes[0], 0.3f, 1e-3f);
    EXPECT_NEAR(p.ages[0], 0.5f, 1e-4f);
}

TEST(Particles, LocalParticlesMoveWithTheEmitterAndWorldOnesStay) {
    Harness h;
    ParticleEmitter& local = MakeEmitter("Local", {0, 0, 0});
    ParticleEmitter& world = MakeEmitter("World", {0, 0, 0});
    world.simulationSpace = ParticleEmitter::Space::WORLD;
    for (ParticleEmitter* e : {&local, &world}) {
        e->startSpeed = 0.0f;
        e->Emit(1);
    }
    // The particles exist at the origin before the emitters move, so the next step shows which of
    // them follow.
    h.StepFrames(1);
    local.GetTransform().SetPosition({5, 0, 0});
    world.GetTransform().SetPosition({5, 0, 0});
    h.StepFrames(1);
    // Positions are read in world space for a local emitter too: 5, not 0.
    EXPECT_NEAR(local.Particles().positions[0].x, 5.0f, 1e-5f);
    EXPECT_NEAR(world.Particles().positions[0].x, 0.0f, 1e-5f);
}

TEST(Particles, RemovingParticlesNearAPointTakesOnlyThoseWithinTheRadius) {
    Harness h;
    ParticleEmitter& e = MakeEmitter("Dots", {0, 0, 0});
    e.startSpeed = 1.0f;
    e.direction = {1, 0, 0};
    e.simulationSpace = ParticleEmitter::Space::WORLD;
    for (int i = 0; i < 5; ++i) {
        e.Emit(1);
        h.StepSeconds(0.2f);  // each one 0.2 units behind the previous
    }
    ASSERT_EQ(e.ParticleCount(), 5);
    // The particles stand at x = 0.2, 0.4, 0.6, 0.8 and 1.0; within 0.25 of 0.6 are the middle
    // three.
    EXPECT_EQ(e.CountParticlesNear({0.6f, 0, 0}, 0.25f), 3);
    // The last argument caps the removal: one goes here, and the call without a cap takes the
    // other two, leaving 0.2 and 1.0.
    EXPECT_EQ(e.RemoveParticlesNear({0.6f, 0, 0}, 0.25f, 1), 1);
    EXPECT_EQ(e.RemoveParticlesNear({0.6f, 0, 0}, 0.25f), 2);
    EXPECT_EQ(e.ParticleCount(), 2);
    EXPECT_EQ(e.CountParticlesNear({0.6f, 0, 0}, 0.25f), 0);
}

struct HitCase {
    const char* name;
    std::uint32_t mask;
    float bounce;
    bool expectHit;
};

class ParticleCollision : public ::testing::TestWithParam<HitCase> {};

// Particles fall from the emitter onto a box a little below it.
TEST_P(ParticleCollision, ReachesTheObjectHitThroughOnParticleHit) {
    Harness h;
    const HitCase c = GetParam();
    SceneObject* box =
        Make("Box", Collider::Box({2, 0.2f, 2}), {0, 0, 0}, Body::NONE, TARGET_LAYER);
    // The box top is at y = 0.1, so the fall is 0.95; at 0.1 per step the hit comes halfway
    // through the tenth step, clear of rounding at a step's edge.
    ParticleEmitter& e = MakeEmitter("Rain", {0, 1.05f, 0});
    e.direction = {0, -1, 0};
    e.startSpeed = 5.0f;
    e.startLifetime = 2.0f;
    e.collision = true;
    e.collisionMask = c.mask;
    e.bounce = c.bounce;
    e.Emit(3);
    h.StepSeconds(0.3f);

    if (!c.expectHit) {
        EXPECT_TRUE(Rec(box).particleHits.empty());
        EXPECT_EQ(e.ParticleCount(), 3);
        // The bottom face of the box is at -0.1.
        EXPECT_LT(e.Particles().positions[0].y, -0.1f);  // passed through
        return;
    }
    // All three hit in the same step: one call for the object, three hits listed.
    ASSERT_EQ(Rec(box).particleHits, std::vector<std::string>{"Rain"});
    // Without bounce a particle dies at its hit; with bounce it lives on.
    if (c.bounce <= 0.0f) {
        EXPECT_EQ(e.ParticleCount(), 0);
    } else {
        ASSERT_EQ(e.ParticleCount(), 3);
        EXPECT_GT(e.Particles().positions[0].y, 0.1f);  // on its way back up
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ParticleCollision,
                         ::testing::Values(HitCase{"DiesOnHit", 1u << TARGET_LAYER, 0.0f, true},
                                           HitCase{"Bounces", Layers::ALL, 0.8f, true},
                                           HitCase{"MaskedOut", 1u << 3, 0.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A receiver that reads the hits, as a wall that swallows the particles touching it.
class Swallower : public ComponentOf<Swallower> {
public:
    void OnParticleHit(SceneObject& emitterObject) override {
        auto* emitter = emitterObject.GetComponent<ParticleEmitter>();
        // The loop goes on while particles are being removed, so the hits must stay readable
        // across RemoveParticlesNear.
        for (const auto& hit : emitter->HitsOn(Object())) {
            EXPECT_NEAR(hit.point.y, 0.1f, 1e-3f);
            EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
            // The cap of one pairs each hit with one particle, although all of them land at the
            // same point.
            swallowed += emitter->RemoveParticlesNear(hit.point, 0.2f, 1);
        }
    }
    int swallowed = 0;
};

TEST(Particles, AReceiverCanRemoveTheParticlesThatHitIt) {
    Harness h;
    SceneObject* box = Make("Box", Collider::Box({2, 0.2f, 2}), {0, 0, 0});
    auto* swallower = box->AddComponent<Swallower>();
    ParticleEmitter& e = MakeEmitter("Rain", {0, 1.05f, 0});
    e.direction = {0, -1, 0};
    e.startSpeed = 5.0f;
    e.collision = true;
    // The bounce keeps the particles alive after the hit, so an empty emitter at the end is the
    // receiver's doing.
    e.bounce = 0.5f;
    e.Emit(4);
    h.StepSeconds(0.3f);
    EXPECT_EQ(swallower->swallowed, 4);
    EXPECT_EQ(e.ParticleCount(), 0);
}

TEST(Particles, ACopyStartsWithNoParticlesOfItsOwn) {
    Harness h;
    ParticleEmitter& e = MakeEmitter("Burst", {0, 0, 0});
    e.bursts = {{0.0f, 10}};
    h.StepFrames(1);
    ASSERT_EQ(e.ParticleCount(), 10);
    SceneObject* copy = Instantiate(e.Object());
    auto* copied = copy->GetComponent<ParticleEmitter>();
    // The settings are copied but the live particles are not; the copy fires its own burst at time
    // 0 in the next step.
    EXPECT_EQ(copied->ParticleCount(), 0);
    EXPECT_EQ(copied->bursts.size(), 1u);
    h.StepFrames(1);
    EXPECT_EQ(copied->ParticleCount(), 10);
}

TEST(Particles, DeactivatingClearsAndPlayOnAwakeStartsAgain) {
    Harness h;
    ParticleEmitter& e = MakeEmitter("Fire", {0, 0, 0});
    e.rate = 100.0f;
    h.StepSeconds(0.1f);
    EXPECT_GT(e.ParticleCount(), 0);
    e.Object().SetActive(false);
    // No step lies between SetActive and these checks: clearing and restarting both happen within
    // the call.
    EXPECT_EQ(e.ParticleCount(), 0);
    EXPECT_FALSE(e.IsPlaying());
    e.Object().SetActive(true);
    EXPECT_TRUE(e.IsPlaying());
}

}  // namespace
