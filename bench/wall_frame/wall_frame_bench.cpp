// A full headless frame of the wall game while the whole wall is coming down: the real
// "SmashIt" scene, every one of its 930 cubes freed at once (as the exploding sphere frees
// them), the finger held on the aiming pad so the gun keeps firing, and 4 s of frames while
// the cubes fall and pile up. Beside it, step for step, the same fall written directly
// against Bullet with the scene's own physics settings, and once more with Bullet's untuned
// defaults. Read the ratios: ours to the direct scene with the same settings (the engine's
// and the game's cost), and ours to the untuned direct scene (what the tuning buys).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui_rect.h"
#include "foundation/utils.h"
#include "wall/level_wall_bombing.h"
#include "wall/smash_it_cube.h"
#include "wall/smash_it_scene.h"

namespace {

using engine::Vec3;

constexpr float STEP = 0.02f;
constexpr int FRAMES = 200;
constexpr int LAYER_SWITCH_STEPS = 20;  // the freed cubes' move to the falling layer
constexpr float K = LevelWallBombing::CUBE_FACTOR;
constexpr int WALL = LevelWallBombing::WALL_CUBE_LAYER;
constexpr int FALLING = LevelWallBombing::FALLING_CUBE_LAYER;

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

double Percentile90(std::vector<double> v) {
    if (v.empty()) return 0.0;
    const std::size_t at = v.size() * 9 / 10;
    std::nth_element(v.begin(), v.begin() + at, v.end());
    return v[at];
}

template <class F>
double Milliseconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Velocity kept per second for a drag per second, as Bullet's damping factor.
float Damping(float drag) {
    if (drag <= 0.0f) return 0.0f;
    return 1.0f - std::pow(1.0f / (1.0f + drag * STEP), 1.0f / STEP);
}

// ---- The game's scene through the engine ----

class OurWall {
public:
    OurWall() : harness_(Def()) {
        Utils::ResetForTests();
        harness_.GetEngine().RegisterScene(LevelWallBombing::SCENE_NAME, BuildSmashItScene);
        harness_.LoadScene(LevelWallBombing::SCENE_NAME);
        harness_.StepFrames(1);
        auto* pad = harness_.Find("Canvas/LevelWallBombingUI/AimTouchArea")->GetComponent<engine::UiRect>();
        const engine::Vec2 aim = pad->LocalToScreenPoint({0.0f, 0.0f});
        harness_.PointerDown(aim.x, aim.y);
        harness_.StepFrames(10);
    }
    ~OurWall() { Utils::ResetForTests(); }

    void FreeAll() {
        engine::SceneObject* sphere = harness_.Find("LevelWallBombing/StandArea/ExplodingSphere");
        for (engine::Transform* cube : harness_.Find("LevelWallBombing/StandArea/Cubes")->GetTransform().Children()) {
            cube->Object().GetComponent<SmashItCube>()->Touched(*sphere);
        }
    }
    void Frame() { harness_.StepFrames(1); }
    int Awake() {
        return harness_.GetEngine().ActiveScene().GetSystem<engine::PhysicsWorld>().AwakeDynamicBodyCount();
    }

private:
    static engine::HarnessDef Def() {
        engine::HarnessDef def;
        def.frameSeconds = STEP;
        return def;
    }
    engine::Harness harness_;
};

// ---- The same fall directly against Bullet ----

class RawWall {
public:
    // `def` gives the solver, sleeping and damping; `tuned` also takes the scene's friction
    // and bounciness (untuned: Bullet's 0.5 and 0).
    RawWall(const engine::PhysicsWorldDef& def, bool tuned, float restitution = 0.05f, float friction = 0.9f)
        : world_(&dispatcher_, &broadphase_, &solver_, &configuration_), def_(def) {
        world_.setGravity(btVector3(def.gravity.x, def.gravity.y, def.gravity.z));
        btContactSolverInfo& info = world_.getSolverInfo();
        info.m_numIterations = def.solverIterations;
        info.m_erp2 = def.contactErp;
        info.m_splitImpulse = def.splitImpulse;
        info.m_splitImpulsePenetrationThreshold = def.splitImpulsePenetrationThreshold;
        world_.setForceUpdateAllAabbs(false);

        floorShape_ = std::make_unique<btBoxShape>(btVector3(20.0f, 0.5f, 20.0f));
        floor_ = MakeBody(floorShape_.get(), 0.0f, btVector3(0, -0.5f, 0), tuned ? 0.8f : 0.5f, 0.0f);
        world_.addRigidBody(floor_.get(), 1, -1);

        cubeShape_ = std::make_unique<btBoxShape>(btVector3(K, K, K) * 0.5f);
        cubeShape_->setMargin(std::min(def.boxMargin, K * 0.25f));
        for (int r = 0; r < LevelWallBombing::ROWS; ++r) {
            for (int c = LevelWallBombing::FIRST_COLUMN; c <= LevelWallBombing::LAST_COLUMN; ++c) {
                auto cube = MakeBody(cubeShape_.get(), 0.0f,
                                     btVector3(c * K, r * K + K / 2, -K / 2), tuned ? friction : 0.5f,
                                     tuned ? restitution : 0.0f);
                cube->setCollisionFlags(cube->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                world_.addRigidBody(cube.get(), 1 << WALL, -1);
                cubes_.push_back(std::move(cube));
            }
        }
    }
    ~RawWall() {
        for (auto& cube : cubes_) world_.removeRigidBody(cube.get());
        world_.removeRigidBody(floor_.get());
    }

    void FreeAll(unsigned seed = 0) {
        std::vector<btRigidBody*> order;
        for (auto& cube : cubes_) order.push_back(cube.get());
        if (seed) std::shuffle(order.begin(), order.end(), std::mt19937(seed));
        for (btRigidBody* cube : order) {
            world_.removeRigidBody(cube);
            cube->setCollisionFlags(cube->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            btVector3 inertia(0, 0, 0);
            cubeShape_->calculateLocalInertia(SMASH_IT_CUBE_MASS, inertia);
            cube->setMassProps(SMASH_IT_CUBE_MASS, inertia);
            cube->updateInertiaTensor();
            cube->setLinearVelocity(btVector3(0, 0, 0));
            cube->setAngularVelocity(btVector3(0, 0, 0));
            cube->setDamping(Damping(def_.drag), Damping(def_.angularDrag));
            cube->setSleepingThresholds(def_.linearSleepingThreshold, def_.angularSleepingThreshold);
            cube->forceActivationState(ACTIVE_TAG);
            world_.addRigidBody(cube, 1 << WALL, -1);
        }
        steps_ = 0;
    }

    void Step() {
        gDeactivationTime = def_.deactivationTime;
        world_.stepSimulation(STEP, 0);
        if (++steps_ == LAYER_SWITCH_STEPS) {
            for (auto& cube : cubes_) {
                world_.removeRigidBody(cube.get());
                world_.addRigidBody(cube.get(), 1 << FALLING, -1);
                cube->activate(true);
            }
        }
    }

    void Stats(float lt, float at) const {
        int overL = 0, overA = 0; float maxL = 0, maxA = 0, maxY = 0;
        for (const auto& c : cubes_) { float l = c->getLinearVelocity().length(), a = c->getAngularVelocity().length(); overL += l > lt; overA += a > at; maxL = std::max(maxL, l); maxA = std::max(maxA, a); maxY = std::max(maxY, (float)c->getWorldTransform().getOrigin().y()); }
        printf("   overL %d overA %d maxL %.2f maxA %.2f maxY %.2f\n", overL, overA, maxL, maxA, maxY);
    }
    void Pops(int step, float lt, float at) {
        for (auto& c : cubes_) { float l = c->getLinearVelocity().length(), a = c->getAngularVelocity().length(); if (l > lt || a > at) { auto p = c->getWorldTransform().getOrigin(); int m = 0; for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) { auto* mf = dispatcher_.getManifoldByIndexInternal(i); if ((mf->getBody0() == c.get() || mf->getBody1() == c.get()) && mf->getNumContacts()) ++m; } printf("     step %d pop lin %.2f ang %.2f at %.2f %.2f %.2f contacts %d\n", step, l, a, p.x(), p.y(), p.z(), m); } }
    }
    int Manifolds() { int n = 0; for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) n += dispatcher_.getManifoldByIndexInternal(i)->getNumContacts() > 0; return n; }
    int Awake() const {
        int awake = 0;
        for (const auto& cube : cubes_) awake += cube->isActive() ? 1 : 0;
        return awake;
    }

private:
    static std::unique_ptr<btRigidBody> MakeBody(btCollisionShape* shape, float mass, const btVector3& at,
                                                 float friction, float restitution) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, btVector3(0, 0, 0));
        info.m_startWorldTransform.setOrigin(at);
        info.m_friction = friction;
        info.m_restitution = restitution;
        return std::make_unique<btRigidBody>(info);
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    engine::PhysicsWorldDef def_;
    std::unique_ptr<btCollisionShape> floorShape_;
    std::unique_ptr<btBoxShape> cubeShape_;
    std::unique_ptr<btRigidBody> floor_;
    std::vector<std::unique_ptr<btRigidBody>> cubes_;
    int steps_ = 0;
};

// Each iteration: a fresh wall, all of it freed, FRAMES frames of the fall.
void WallComingDown(benchmark::State& state) {
    std::vector<double> ours;
    std::vector<double> raw;
    std::vector<double> untuned;
    std::vector<double> ourSwitch;
    int ourAwakeAtEnd = 0;
    int rawAwakeAtEnd = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            OurWall our;
            RawWall direct(SmashItPhysicsDef(), true);
            RawWall plain(engine::DefaultPhysicsWorldDef(), false);
            state.ResumeTiming();
            ourSwitch.push_back(Milliseconds([&] { our.FreeAll(); }));
            direct.FreeAll();
            plain.FreeAll();
            for (int i = 0; i < FRAMES; ++i) {
                ours.push_back(Milliseconds([&] { our.Frame(); }));
                raw.push_back(Milliseconds([&] { direct.Step(); }));
                // Our engine set Bullet's process-wide deactivation time; the plain scene
                // steps with its own and the next frame of ours puts it back.
                untuned.push_back(Milliseconds([&] { plain.Step(); }));
                gDeactivationTime = SmashItPhysicsDef().deactivationTime;
            }
            ourAwakeAtEnd = our.Awake();
            rawAwakeAtEnd = direct.Awake();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    const double ourMedian = Median(ours);
    const double rawMedian = Median(raw);
    const double untunedMedian = Median(untuned);
    state.counters["ours_frame_median_ms"] = ourMedian;
    state.counters["ours_frame_p90_ms"] = Percentile90(ours);
    state.counters["raw_same_settings_median_ms"] = rawMedian;
    state.counters["raw_untuned_median_ms"] = untunedMedian;
    state.counters["raw_untuned_p90_ms"] = Percentile90(untuned);
    state.counters["ratio_ours_raw_same"] = rawMedian > 0.0 ? ourMedian / rawMedian : 0.0;
    state.counters["ratio_ours_raw_untuned"] = untunedMedian > 0.0 ? ourMedian / untunedMedian : 0.0;
    state.counters["ours_free_all_ms"] = Median(ourSwitch);
    state.counters["ours_awake_at_end"] = ourAwakeAtEnd;
    state.counters["raw_awake_at_end"] = rawAwakeAtEnd;
}
BENCHMARK(WallComingDown)->Iterations(5)->Unit(benchmark::kMillisecond);


void RawVariant(benchmark::State& state) {
    const int v = static_cast<int>(state.range(0));
    engine::PhysicsWorldDef def = SmashItPhysicsDef();
    float rest = 0.0f, friction = 0.9f;
    def.deactivationTime = 0.25f; def.angularSleepingThreshold = 4.0f; def.linearSleepingThreshold = 0.5f; def.angularDrag = 1.0f;
    if (v == 1) friction = 0.7f;
    if (v == 2) friction = 0.6f;
    if (v == 3) friction = 0.5f;
    if (v == 4) { friction = 0.6f; def.solverIterations = 6; }
    if (v == 5) { friction = 0.6f; def.drag = 0.5f; def.angularDrag = 2.0f; }
    if (v == 6) { def = engine::DefaultPhysicsWorldDef(); }
    std::vector<double> t;
    std::string slept;
    double sumMedians = 0; int runs = 0;
    unsigned seed = 1;
    for (auto _ : state) {
        RawWall w(def, v != 6, rest, friction);
        w.FreeAll(seed++);
        double sleptAt = -1;
        std::vector<double> run;
        for (int i = 0; i < 375; ++i) { double ms = Milliseconds([&] { w.Step(); }); t.push_back(ms); run.push_back(ms); if (sleptAt < 0 && i > 50 && w.Awake() < 50) sleptAt = (i + 1) * 0.02; }
        sumMedians += Median(run); ++runs;
        slept += " " + std::to_string(sleptAt).substr(0, 4);
    }
    printf("v%d slept:%s median %.2f mean-of-medians %.2f\n", v, slept.c_str(), Median(t), sumMedians / runs);
    state.counters["median_ms"] = Median(t);
}
BENCHMARK(RawVariant)->DenseRange(0, 6)->Iterations(6)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
