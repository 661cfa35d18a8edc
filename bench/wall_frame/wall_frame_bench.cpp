// A full headless frame of the wall game while the whole wall is coming down: the real
// "SmashIt" scene, every one of its 930 cubes freed at once (as the exploding sphere frees
// them), and 7.5 s of frames (up to just before the level would complete) while the cubes
// fall, pile up and settle. Run twice: quiet, and with the finger held on the aiming pad so
// the gun keeps firing into the fall.
//
// Two measures of what the engine and the game add to Bullet's own work:
// - Bullet's time inside our frames, read through its profiling hooks: the same fall, to the
//   bit, so this ratio carries no noise from the chaotic fall.
// - Beside it, step for step, the same fall written directly against Bullet with the scene's
//   own physics settings, and once more with our engine's untuned defaults (what the tuning
//   buys). This direct scene has no balls, and its chaotic fall goes its own way (its pile
//   may sleep a few frames sooner or later), so read it over many falls. Each iteration
//   frees the cubes in another order, which sends the fall another way.
#include <LinearMath/btQuickprof.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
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
constexpr int FRAMES = 375;
constexpr int FALLING_FRAMES = 150;
constexpr int LAYER_SWITCH_STEPS = 20;  // the freed cubes' move to the falling layer
constexpr float K = LevelWallBombing::CUBE_FACTOR;
constexpr int WALL = LevelWallBombing::WALL_CUBE_LAYER;
constexpr int FALLING = LevelWallBombing::FALLING_CUBE_LAYER;
// The scene's colliders (its cubes do not bounce).
constexpr float CUBE_FRICTION = 0.7f;
constexpr float FLOOR_FRICTION = 0.8f;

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

// Mean over the first `frames` frames of every run (runs are FRAMES long).
double Mean(const std::vector<double>& v, int frames) {
    double total = 0.0;
    int count = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (static_cast<int>(i % FRAMES) < frames) {
            total += v[i];
            ++count;
        }
    }
    return count > 0 ? total / count : 0.0;
}

template <class F>
double Milliseconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Bullet's damping factor for a drag per second, converted as our engine does it.
float Damping(float drag) {
    if (drag <= 0.0f) return 0.0f;
    return 1.0f - std::pow(1.0f / (1.0f + drag * STEP), 1.0f / STEP);
}

// ---- Bullet's own time ----

// Every outermost profiling zone Bullet enters (its step, ray casts, ...) is timed while
// counting is on. Zones nest; only the outermost count.
class BulletClock {
public:
    BulletClock()
        : enterBefore_(btGetCurrentEnterProfileZoneFunc()),
          leaveBefore_(btGetCurrentLeaveProfileZoneFunc()) {
        btSetCustomEnterProfileZoneFunc(&Enter);
        btSetCustomLeaveProfileZoneFunc(&Leave);
    }
    ~BulletClock() {
        btSetCustomEnterProfileZoneFunc(enterBefore_);
        btSetCustomLeaveProfileZoneFunc(leaveBefore_);
    }
    BulletClock(const BulletClock&) = delete;
    BulletClock& operator=(const BulletClock&) = delete;
    // Milliseconds Bullet spent inside `f`.
    template <class F>
    static double Inside(F&& f) {
        total_ = 0.0;
        counting_ = true;
        f();
        counting_ = false;
        return total_;
    }

private:
    static void Enter(const char*) {
        if (depth_++ == 0 && counting_) start_ = std::chrono::steady_clock::now();
    }
    static void Leave() {
        if (--depth_ == 0 && counting_) {
            total_ +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
                    .count();
        }
    }
    btEnterProfileZoneFunc* enterBefore_;
    btLeaveProfileZoneFunc* leaveBefore_;
    static inline int depth_ = 0;
    static inline bool counting_ = false;
    static inline double total_ = 0.0;
    static inline std::chrono::steady_clock::time_point start_;
};

// ---- The game's scene through the engine ----

class OurWall {
public:
    explicit OurWall(bool firing) : harness_(Def()) {
        Utils::ResetForTests();
        harness_.GetEngine().RegisterScene(LevelWallBombing::SCENE_NAME, BuildSmashItScene);
        harness_.LoadScene(LevelWallBombing::SCENE_NAME);
        harness_.StepFrames(1);
        auto* pad =
            harness_.Find("Canvas/LevelWallBombingUI/AimTouchArea")->GetComponent<engine::UiRect>();
        const engine::Vec2 aim = pad->LocalToScreenPoint({0.0f, 0.0f});
        if (firing) harness_.PointerDown(aim.x, aim.y);
        harness_.StepFrames(10);
    }
    ~OurWall() { Utils::ResetForTests(); }

    void FreeAll(unsigned seed) {
        engine::SceneObject* sphere = harness_.Find("LevelWallBombing/StandArea/ExplodingSphere");
        std::vector<SmashItCube*> cubes;
        for (engine::Transform* cube :
             harness_.Find("LevelWallBombing/StandArea/Cubes")->GetTransform().Children()) {
            cubes.push_back(cube->Object().GetComponent<SmashItCube>());
        }
        std::shuffle(cubes.begin(), cubes.end(), std::mt19937(seed));
        for (SmashItCube* cube : cubes) cube->Touched(*sphere);
    }
    void Frame() { harness_.StepFrames(1); }
    int Awake() {
        return harness_.GetEngine()
            .ActiveScene()
            .GetSystem<engine::PhysicsWorld>()
            .AwakeDynamicBodyCount();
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
    // and bounciness (untuned: 0.5 and 0, our colliders' defaults).
    RawWall(const engine::PhysicsWorldDef& def, bool tuned)
        : world_(&dispatcher_, &broadphase_, &solver_, &configuration_), def_(def) {
        world_.setGravity(btVector3(def.gravity.x, def.gravity.y, def.gravity.z));
        btContactSolverInfo& info = world_.getSolverInfo();
        info.m_numIterations = def.solverIterations;
        info.m_erp2 = def.contactErp;
        info.m_splitImpulse = def.splitImpulse;
        info.m_splitImpulsePenetrationThreshold = def.splitImpulsePenetrationThreshold;
        world_.setForceUpdateAllAabbs(false);

        floorShape_ = std::make_unique<btBoxShape>(btVector3(20.0f, 0.5f, 20.0f));
        floor_ = MakeBody(floorShape_.get(), 0.0f, btVector3(0, -0.5f, 0),
                          tuned ? FLOOR_FRICTION : 0.5f, 0.0f);
        world_.addRigidBody(floor_.get(), 1, -1);

        cubeShape_ = std::make_unique<btBoxShape>(btVector3(K, K, K) * 0.5f);
        cubeShape_->setMargin(std::min(def.boxMargin, K * 0.25f));
        for (int r = 0; r < LevelWallBombing::ROWS; ++r) {
            for (int c = LevelWallBombing::FIRST_COLUMN; c <= LevelWallBombing::LAST_COLUMN; ++c) {
                auto cube =
                    MakeBody(cubeShape_.get(), 0.0f, btVector3(c * K, r * K + K / 2, -K / 2),
                             tuned ? CUBE_FRICTION : 0.5f, 0.0f);
                cube->setCollisionFlags(cube->getCollisionFlags() |
                                        btCollisionObject::CF_KINEMATIC_OBJECT);
                world_.addRigidBody(cube.get(), 1 << WALL, -1);
                cubes_.push_back(std::move(cube));
            }
        }
    }
    ~RawWall() {
        for (auto& cube : cubes_) world_.removeRigidBody(cube.get());
        world_.removeRigidBody(floor_.get());
    }

    void FreeAll(unsigned seed) {
        std::vector<btRigidBody*> order;
        for (auto& cube : cubes_) order.push_back(cube.get());
        std::shuffle(order.begin(), order.end(), std::mt19937(seed));
        for (btRigidBody* cube : order) {
            world_.removeRigidBody(cube);
            cube->setCollisionFlags(cube->getCollisionFlags() &
                                    ~btCollisionObject::CF_KINEMATIC_OBJECT);
            btVector3 inertia(0, 0, 0);
            cubeShape_->calculateLocalInertia(SMASH_IT_CUBE_MASS, inertia);
            cube->setMassProps(SMASH_IT_CUBE_MASS, inertia);
            cube->updateInertiaTensor();
            cube->setLinearVelocity(btVector3(0, 0, 0));
            cube->setAngularVelocity(btVector3(0, 0, 0));
            cube->setDamping(Damping(def_.drag), Damping(def_.angularDrag));
            cube->setSleepingThresholds(def_.linearSleepingThreshold,
                                        def_.angularSleepingThreshold);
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

    int Awake() const {
        int awake = 0;
        for (const auto& cube : cubes_) awake += cube->isActive() ? 1 : 0;
        return awake;
    }

private:
    static std::unique_ptr<btRigidBody> MakeBody(btCollisionShape* shape, float mass,
                                                 const btVector3& at, float friction,
                                                 float restitution) {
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

// Each iteration: a fresh wall, all of it freed, FRAMES frames of the fall. Argument: whether
// the gun keeps firing.
void WallComingDown(benchmark::State& state) {
    const bool firing = state.range(0) != 0;
    BulletClock bulletClock;
    std::vector<double> ours;
    std::vector<double> oursBullet;
    std::vector<double> raw;
    std::vector<double> untuned;
    std::vector<double> ourSwitch;
    std::vector<double> ourSleep;
    std::vector<double> rawSleep;
    unsigned seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        {
            OurWall our(firing);
            RawWall direct(SmashItPhysicsDef(), true);
            RawWall plain(engine::DefaultPhysicsWorldDef(), false);
            state.ResumeTiming();
            ourSwitch.push_back(Milliseconds([&] { our.FreeAll(seed); }));
            direct.FreeAll(seed);
            plain.FreeAll(seed);
            ++seed;
            // Seconds until fewer than 50 cubes are awake (the pile asleep); the run's
            // length when that never happens.
            double ourAsleep = FRAMES * STEP;
            double rawAsleep = FRAMES * STEP;
            for (int i = 0; i < FRAMES; ++i) {
                double frame = 0.0;
                oursBullet.push_back(
                    BulletClock::Inside([&] { frame = Milliseconds([&] { our.Frame(); }); }));
                ours.push_back(frame);
                raw.push_back(Milliseconds([&] { direct.Step(); }));
                // Our engine set Bullet's process-wide deactivation time; the plain scene
                // steps with its own and the next frame of ours puts it back.
                untuned.push_back(Milliseconds([&] { plain.Step(); }));
                gDeactivationTime = SmashItPhysicsDef().deactivationTime;
                if (ourAsleep == FRAMES * STEP && our.Awake() < 50) ourAsleep = (i + 1) * STEP;
                if (rawAsleep == FRAMES * STEP && direct.Awake() < 50) rawAsleep = (i + 1) * STEP;
            }
            ourSleep.push_back(ourAsleep);
            rawSleep.push_back(rawAsleep);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    // The first 3 s, while every cube falls and tumbles, show what the engine and the game
    // add to Bullet's work; the whole run adds what sleeping saves once the pile has settled.
    // Its median sits on whichever side of the settling more frames fall, so read the means.
    const double fallingOurs = Mean(ours, FALLING_FRAMES);
    const double fallingRaw = Mean(raw, FALLING_FRAMES);
    const double runOurs = Mean(ours, FRAMES);
    const double runRaw = Mean(raw, FRAMES);
    const double runUntuned = Mean(untuned, FRAMES);
    state.counters["falling_ours_ms"] = fallingOurs;
    state.counters["falling_ours_bullet_inside_ms"] = Mean(oursBullet, FALLING_FRAMES);
    state.counters["falling_raw_same_ms"] = fallingRaw;
    state.counters["falling_raw_untuned_ms"] = Mean(untuned, FALLING_FRAMES);
    state.counters["ratio_falling_ours_bullet_inside"] =
        fallingOurs / Mean(oursBullet, FALLING_FRAMES);
    state.counters["ratio_falling_ours_raw_same"] = fallingOurs / fallingRaw;
    state.counters["run_ours_mean_ms"] = runOurs;
    state.counters["run_raw_same_mean_ms"] = runRaw;
    state.counters["run_raw_untuned_mean_ms"] = runUntuned;
    state.counters["ratio_run_ours_bullet_inside"] = runOurs / Mean(oursBullet, FRAMES);
    state.counters["ratio_run_ours_raw_same"] = runOurs / runRaw;
    state.counters["ratio_run_ours_raw_untuned"] = runOurs / runUntuned;
    state.counters["run_ours_median_ms"] = Median(ours);
    state.counters["run_raw_same_median_ms"] = Median(raw);
    state.counters["run_raw_untuned_median_ms"] = Median(untuned);
    state.counters["run_ours_p90_ms"] = Percentile90(ours);
    state.counters["ours_free_all_ms"] = Median(ourSwitch);
    state.counters["ours_pile_asleep_s"] = Median(ourSleep);
    state.counters["raw_pile_asleep_s"] = Median(rawSleep);
}
BENCHMARK(WallComingDown)
    ->ArgName("firing")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(12)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
