// The wall game's physics load: a floor and 930 cubes of 0.18 units in a 31 x 30 wall,
// first kinematic, then all dynamic and falling, with a ball shot into them every 0.8 s;
// and 500 ray casts a frame against the wall. Each benchmark runs the scene through our
// engine and, step for step beside it, the same scene written directly against Bullet, and
// reports the median cost of a step of each and their ratio. Read ratios, not milliseconds.
//
// The direct scene does what a plain Bullet program does: one stepSimulation per step, and
// kinematic bodies that never sleep (DISABLE_DEACTIVATION), as Bullet asks for bodies moved
// through their transforms. Our engine wakes only what moved, so its unmoved kinematic wall
// sleeps; the "awake" variant keeps ours from sleeping, to show the pure per-step overhead.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/testing/harness.h"

namespace {

using engine::Vec3;

constexpr int ROWS = 30;
constexpr int COLUMNS = 31;
constexpr float CUBE = 5.5f / 30.0f;
constexpr int WALL_LAYER = 8;
constexpr int FALLING_LAYER = 9;
constexpr float STEP = 0.02f;
constexpr int RELAUNCH_STEPS = 40;
constexpr float BALL_RADIUS = 0.2f;
constexpr float BALL_MASS = 4.0f;
constexpr float BALL_SPEED = 12.0f;
constexpr int RAYS_PER_FRAME = 500;

// Our default angular drag of 0.05 per second as Bullet's damping, for the direct scene.
float AngularDamping() {
    const float drag = engine::DefaultPhysicsWorldDef().angularDrag;
    return 1.0f - std::pow(1.0f / (1.0f + drag * STEP), 1.0f / STEP);
}

Vec3 CubePosition(int row, int column) {
    return {column * CUBE, row * CUBE + CUBE * 0.5f, -CUBE * 0.5f};
}

// Where the n-th ball starts, sweeping across the wall.
Vec3 LaunchPoint(int n) {
    const float x = -2.0f + static_cast<float>((n * 7) % 9) * 0.5f;
    const float y = 0.8f + static_cast<float>((n * 5) % 7) * 0.6f;
    return {x, y, -6.0f};
}

// Ray n of a frame: from in front of the wall, straight at it.
Vec3 RayOrigin(int frame, int n) {
    const int i = (n * 37 + frame * 11) % 2000;
    return {-2.9f + static_cast<float>(i % 50) * 0.118f,
            0.05f + static_cast<float>(i / 50) * 0.137f, -3.0f};
}

struct StepTimes {
    std::vector<double> ours;
    std::vector<double> raw;

    static double Median(std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    }
    static double Percentile90(std::vector<double> v) {
        if (v.empty()) return 0.0;
        const std::size_t at = v.size() * 9 / 10;
        std::nth_element(v.begin(), v.begin() + at, v.end());
        return v[at];
    }
    void Report(benchmark::State& state) const {
        const double ourMedian = Median(ours);
        const double rawMedian = Median(raw);
        state.counters["ours_median_ms"] = ourMedian;
        state.counters["raw_median_ms"] = rawMedian;
        state.counters["ours_p90_ms"] = Percentile90(ours);
        state.counters["raw_p90_ms"] = Percentile90(raw);
        state.counters["ratio_ours_raw"] = rawMedian > 0.0 ? ourMedian / rawMedian : 0.0;
    }
};

template <class F>
double Milliseconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// ---- Through our engine ----

class OurWall {
public:
    explicit OurWall(bool kinematicMaySleep) {
        engine::Physics::ResetLayerCollisions();
        engine::Physics::IgnoreLayerCollision(WALL_LAYER, WALL_LAYER);
        world_ = &engine::Engine::Current().ActiveScene().GetSystem<engine::PhysicsWorld>();
        engine::PhysicsWorldDef def = engine::DefaultPhysicsWorldDef();
        def.kinematicBodiesSleep = kinematicMaySleep;
        world_->Configure(def);

        engine::SceneObject* floor = engine::CreateObject("Floor");
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::Collider>(engine::Collider::Box({20, 1, 20}));

        engine::SceneObject* level = engine::CreateObject("LevelWallBombing");
        engine::SceneObject* stand = engine::CreateObject("StandArea", level);
        engine::SceneObject* cubes = engine::CreateObject("Cubes", stand);
        for (int r = 0; r < ROWS; ++r) {
            for (int c = -COLUMNS / 2; c <= COLUMNS / 2; ++c) {
                engine::SceneObject* cube = engine::CreateObject(
                    "Cube_r" + std::to_string(r) + "_c" + std::to_string(c), cubes);
                cube->SetLayer(WALL_LAYER);
                cube->GetTransform().SetLocalPosition(CubePosition(r, c));
                cube->GetTransform().SetLocalScale(Vec3(CUBE));
                cube->AddComponent<engine::Collider>();
                auto* body = cube->AddComponent<engine::RigidBody>();
                body->SetKinematic(true);
                cubes_.push_back(body);
            }
        }

        engine::SceneObject* ball = engine::CreateObject("Ball1001", level);
        ball->AddComponent<engine::Collider>(engine::Collider::Sphere(BALL_RADIUS));
        ball_ = ball->AddComponent<engine::RigidBody>();
        ball_->SetMass(BALL_MASS);
        ball_->SetContinuousCollision(true);
        Launch();
    }

    void Step() {
        if (++steps_ % RELAUNCH_STEPS == 0) Launch();
        world_->OnFixedStep();
    }

    void MakeDynamic() {
        for (engine::RigidBody* cube : cubes_) {
            cube->Object().SetLayer(FALLING_LAYER);
            cube->SetKinematic(false);
        }
    }

    int CastRays(int frame) {
        ++engine::Time::frameCount;  // a new frame: the first cast reads the transforms
        int hits = 0;
        engine::RaycastHit hit;
        for (int n = 0; n < RAYS_PER_FRAME; ++n) {
            if (engine::Physics::RayCast(RayOrigin(frame, n), {0, 0, 1}, 20.0f, 1u << WALL_LAYER,
                                         hit)) {
                ++hits;
            }
        }
        return hits;
    }

private:
    void Launch() {
        const Vec3 at = LaunchPoint(launches_++);
        ball_->GetTransform().SetPosition(at);
        ball_->SetVelocity({0.0f, 1.0f, BALL_SPEED});
        ball_->SetAngularVelocity({0, 0, 0});
    }

    engine::PhysicsWorld* world_ = nullptr;
    std::vector<engine::RigidBody*> cubes_;
    engine::RigidBody* ball_ = nullptr;
    int steps_ = 0;
    int launches_ = 0;
};

// ---- Directly against Bullet ----

class RawWall {
public:
    RawWall() : world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
        const engine::PhysicsWorldDef def = engine::DefaultPhysicsWorldDef();
        world_.setGravity(btVector3(def.gravity.x, def.gravity.y, def.gravity.z));
        world_.getSolverInfo().m_numIterations = def.solverIterations;
        world_.getSolverInfo().m_erp2 = def.contactErp;
        world_.getSolverInfo().m_splitImpulse = def.splitImpulse;
        world_.getSolverInfo().m_splitImpulsePenetrationThreshold =
            def.splitImpulsePenetrationThreshold;

        floorShape_ = std::make_unique<btBoxShape>(btVector3(10, 0.5f, 10));
        floor_ = MakeBody(floorShape_.get(), 0.0f, btVector3(0, -0.5f, 0));
        world_.addRigidBody(floor_.get(), 1, -1);

        cubeShape_ = std::make_unique<btBoxShape>(btVector3(CUBE, CUBE, CUBE) * 0.5f);
        for (int r = 0; r < ROWS; ++r) {
            for (int c = -COLUMNS / 2; c <= COLUMNS / 2; ++c) {
                const Vec3 p = CubePosition(r, c);
                auto cube = MakeBody(cubeShape_.get(), 0.0f, btVector3(p.x, p.y, p.z));
                cube->setCollisionFlags(cube->getCollisionFlags() |
                                        btCollisionObject::CF_KINEMATIC_OBJECT);
                cube->setActivationState(DISABLE_DEACTIVATION);
                world_.addRigidBody(cube.get(), 1 << WALL_LAYER, ~(1 << WALL_LAYER));
                cubes_.push_back(std::move(cube));
            }
        }

        ballShape_ = std::make_unique<btSphereShape>(BALL_RADIUS);
        ball_ = MakeBody(ballShape_.get(), BALL_MASS, btVector3(0, 0, 0));
        ball_->setCcdMotionThreshold(BALL_RADIUS);
        ball_->setCcdSweptSphereRadius(BALL_RADIUS * 0.9f);
        ball_->setDamping(0.0f, AngularDamping());
        world_.addRigidBody(ball_.get(), 1, -1);
        Launch();
    }

    ~RawWall() {
        world_.removeRigidBody(ball_.get());
        for (auto& cube : cubes_) world_.removeRigidBody(cube.get());
        world_.removeRigidBody(floor_.get());
    }

    void Step() {
        if (++steps_ % RELAUNCH_STEPS == 0) Launch();
        world_.stepSimulation(STEP, 0);
    }

    // Kinematic to dynamic, the way Bullet needs it: out of the world, new mass and
    // inertia, awake, back in with the falling layer's filter.
    void MakeDynamic() {
        for (auto& cube : cubes_) {
            world_.removeRigidBody(cube.get());
            cube->setCollisionFlags(cube->getCollisionFlags() &
                                    ~btCollisionObject::CF_KINEMATIC_OBJECT);
            btVector3 inertia(0, 0, 0);
            cubeShape_->calculateLocalInertia(1.0f, inertia);
            cube->setMassProps(1.0f, inertia);
            cube->updateInertiaTensor();
            cube->setLinearVelocity(btVector3(0, 0, 0));
            cube->setAngularVelocity(btVector3(0, 0, 0));
            cube->setDamping(0.0f, AngularDamping());
            cube->forceActivationState(ACTIVE_TAG);
            world_.addRigidBody(cube.get(), 1 << FALLING_LAYER, -1);
        }
    }

    int CastRays(int frame) {
        int hits = 0;
        for (int n = 0; n < RAYS_PER_FRAME; ++n) {
            const Vec3 o = RayOrigin(frame, n);
            const btVector3 from(o.x, o.y, o.z);
            const btVector3 to(o.x, o.y, o.z + 20.0f);
            btCollisionWorld::ClosestRayResultCallback callback(from, to);
            callback.m_collisionFilterGroup = -1;
            callback.m_collisionFilterMask = 1 << WALL_LAYER;
            world_.rayTest(from, to, callback);
            if (callback.hasHit()) ++hits;
        }
        return hits;
    }

private:
    std::unique_ptr<btRigidBody> MakeBody(btCollisionShape* shape, float mass,
                                          const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        info.m_friction = 0.5f;
        return std::make_unique<btRigidBody>(info);
    }

    void Launch() {
        const Vec3 at = LaunchPoint(launches_++);
        btTransform t;
        t.setIdentity();
        t.setOrigin(btVector3(at.x, at.y, at.z));
        ball_->setWorldTransform(t);
        ball_->setInterpolationWorldTransform(t);
        ball_->setLinearVelocity(btVector3(0.0f, 1.0f, BALL_SPEED));
        ball_->setAngularVelocity(btVector3(0, 0, 0));
        ball_->activate(true);
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::unique_ptr<btCollisionShape> floorShape_;
    std::unique_ptr<btCollisionShape> cubeShape_;
    std::unique_ptr<btCollisionShape> ballShape_;
    std::unique_ptr<btRigidBody> floor_;
    std::vector<std::unique_ptr<btRigidBody>> cubes_;
    std::unique_ptr<btRigidBody> ball_;
    int steps_ = 0;
    int launches_ = 0;
};

engine::HarnessDef QuietHarness() {
    engine::HarnessDef def;
    def.frameSeconds = STEP;
    return def;
}

// ---- Benchmarks ----

// The wall fixed in place, a ball bouncing off it; measured after 3 s, once Bullet has had
// the time to put what does not move to sleep.
void KinematicWall(benchmark::State& state, bool kinematicMaySleep) {
    engine::Harness h(QuietHarness());
    OurWall ours(kinematicMaySleep);
    RawWall raw;
    for (int i = 0; i < 150; ++i) {
        ours.Step();
        raw.Step();
    }
    StepTimes times;
    for (auto _ : state) {
        times.ours.push_back(Milliseconds([&] { ours.Step(); }));
        times.raw.push_back(Milliseconds([&] { raw.Step(); }));
    }
    times.Report(state);
    engine::Physics::ResetLayerCollisions();
}
BENCHMARK_CAPTURE(KinematicWall, sleeping, true)->Iterations(1500)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(KinematicWall, awake, false)->Iterations(1500)->Unit(benchmark::kMillisecond);

// Every cube turns dynamic at once and the wall falls and piles up under more balls; each
// iteration is a fresh wall followed for 4 s.
void FallingWall(benchmark::State& state) {
    StepTimes times;
    std::vector<double> ourSwitch;
    std::vector<double> rawSwitch;
    for (auto _ : state) {
        state.PauseTiming();
        {
            engine::Harness h(QuietHarness());
            OurWall ours(true);
            RawWall raw;
            for (int i = 0; i < 10; ++i) {
                ours.Step();
                raw.Step();
            }
            state.ResumeTiming();
            ourSwitch.push_back(Milliseconds([&] { ours.MakeDynamic(); }));
            rawSwitch.push_back(Milliseconds([&] { raw.MakeDynamic(); }));
            for (int i = 0; i < 200; ++i) {
                times.ours.push_back(Milliseconds([&] { ours.Step(); }));
                times.raw.push_back(Milliseconds([&] { raw.Step(); }));
            }
            state.PauseTiming();
        }
        engine::Physics::ResetLayerCollisions();
        state.ResumeTiming();
    }
    times.Report(state);
    state.counters["ours_switch_ms"] = StepTimes::Median(ourSwitch);
    state.counters["raw_switch_ms"] = StepTimes::Median(rawSwitch);
}
BENCHMARK(FallingWall)->Iterations(5)->Unit(benchmark::kMillisecond);

// 500 rays a frame at the standing wall, with the wall's layer as mask.
void RayCasts(benchmark::State& state) {
    engine::Harness h(QuietHarness());
    OurWall ours(true);
    RawWall raw;
    for (int i = 0; i < 150; ++i) {
        ours.Step();
        raw.Step();
    }
    StepTimes times;
    int frame = 0;
    int ourHits = 0;
    int rawHits = 0;
    for (auto _ : state) {
        times.ours.push_back(Milliseconds([&] { ourHits += ours.CastRays(frame); }));
        times.raw.push_back(Milliseconds([&] { rawHits += raw.CastRays(frame); }));
        ++frame;
    }
    times.Report(state);
    state.counters["hits_agree"] = ourHits == rawHits ? 1 : 0;
    state.counters["hit_share"] = static_cast<double>(ourHits) / (frame * RAYS_PER_FRAME);
    engine::Physics::ResetLayerCollisions();
}
BENCHMARK(RayCasts)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
