// The Bullet world behind PhysicsWorld: body records, the sync of transforms before a step,
// the write-back after it, and contact-begin events found by walking Bullet's manifolds.
//
// A pair of bodies begins touching when its manifold first holds a point at distance <= 0, or
// one the solver pushed on (a fast ball caught by continuous collision can be stopped and
// bounced back at a small positive distance), and keeps touching while the manifold holds any
// point; without that hysteresis a rolling ball
// would begin again and again. Pairs are keyed by record ids, not addresses, so a record freed
// and another made at the same address never inherit each other's contacts.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>  // for std::memcmp
#include <new>      // for placement new
#include <utility>
#include <vector>

#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/core/object_ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/touching_pairs.h"

namespace engine {

namespace {

// Marks collision objects made by us, for the restitution rule below.
constexpr int OUR_OBJECT = 0x41524346;
constexpr float MIN_EXTENT = 1e-4f;
// Rays longer than this lose precision in single floats.
constexpr float MAX_RAY_LENGTH = 10000.0f;

// A bouncy ball keeps bouncing off a wall that has no bounciness of its own.
btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    if (a->getUserIndex() == OUR_OBJECT && b->getUserIndex() == OUR_OBJECT) {
        return std::max(a->getRestitution(), b->getRestitution());
    }
    return a->getRestitution() * b->getRestitution();
}

using Pose = BodyPose;
const Pose IDENTITY_POSE{};

bool SamePose(const Pose& a, const Pose& b) { return std::memcmp(&a, &b, sizeof(Pose)) == 0; }

Pose LocalPose(const Transform& t) {
    return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
}

inline Pose Compose(const Pose& parent, const Transform& t) {
    return {parent.position + parent.rotation * (parent.scale * t.LocalPosition()),
            parent.rotation * t.LocalRotation(), parent.scale * t.LocalScale()};
}

Pose WorldPoseOf(const Transform& t) {
    return t.Parent() ? Compose(WorldPoseOf(*t.Parent()), t) : LocalPose(t);
}

// The walks over all records are bound by memory: each record's object lives elsewhere on the
// heap. Asking for an object a few records ahead hides most of the wait.
constexpr std::size_t RECORDS_AHEAD = 4;
void PrefetchObjectOf(const PhysicsBody& record) {
    __builtin_prefetch(record.transform);
    __builtin_prefetch(&record.transform->LocalScale());
}

// Siblings come in runs (a wall's cubes share one parent), so one remembered parent pose per
// pass saves walking the chain for each of them. Valid only while no transform changes.
class ParentPoses {
public:
    const Pose* Of(const Transform* parent) {
        if (!parent) return nullptr;
        if (parent != parent_) {
            parent_ = parent;
            pose_ = WorldPoseOf(*parent);
            inverseRotation_ = glm::inverse(pose_.rotation);
        }
        return &pose_;
    }
    // Of the parent last asked for.
    const Quat& InverseRotation() const { return inverseRotation_; }
    Pose PoseOf(const Transform& t) {
        const Pose* parent = Of(t.Parent());
        return parent ? Compose(*parent, t) : LocalPose(t);
    }

private:
    const Transform* parent_ = nullptr;
    Pose pose_;
    Quat inverseRotation_ = IDENTITY_ROTATION;
};

// Chunks of records that never move once made; freed records are reused.
class BodyPool {
public:
    PhysicsBody& Allocate() {
        if (free_.empty()) {
            chunks_.push_back(std::make_unique<PhysicsBody[]>(CHUNK));
            for (std::size_t i = CHUNK; i-- > 0;) free_.push_back(&chunks_.back()[i]);
        }
        PhysicsBody* record = free_.back();
        free_.pop_back();
        return *record;
    }
    void Release(PhysicsBody& record) {
        record.~PhysicsBody();
        new (&record) PhysicsBody();
        free_.push_back(&record);
    }

private:
    static constexpr std::size_t CHUNK = 64;
    std::vector<std::unique_ptr<PhysicsBody[]>> chunks_;
    std::vector<PhysicsBody*> free_;
};

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

struct PendingEvent {
    Ref<Collider> a;
    Ref<Collider> b;
    bool trigger = false;
    std::array<ContactPoint, Contact::MAX_POINTS> points{};  // normals toward a
    int pointCount = 0;
    Vec3 velocityA{0.0f};
    Vec3 velocityB{0.0f};
};

// A ray sees a collider when the collider's layer is in the mask; the collider's own mask
// plays no part, unlike Bullet's two-way filter.
struct MaskedRayCallback : btCollisionWorld::ClosestRayResultCallback {
    MaskedRayCallback(const btVector3& from, const btVector3& to, std::uint32_t mask,
                      bool hitTriggers)
        : ClosestRayResultCallback(from, to), layerMask(mask), triggers(hitTriggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if ((static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & layerMask) == 0) {
            return false;
        }
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return triggers || object->hasContactResponse();
    }
    std::uint32_t layerMask;
    bool triggers;
};

// Velocity kept per step for a drag of `drag` per second, as Bullet's damping factor.
float DragToDamping(float drag, float step) {
    if (drag <= 0.0f || step <= 0.0f) return 0.0f;
    const float kept = std::pow(1.0f / (1.0f + drag * step), 1.0f / step);
    return std::clamp(1.0f - kept, 0.0f, 1.0f);
}

float MaxAbs(const Vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, const Vec3& scale, float margin) {
    const Vec3 s = glm::abs(scale);
    switch (c.shape) {
        case Collider::Shape::SPHERE:
            return std::make_unique<btSphereShape>(std::max(c.radius * MaxAbs(s), MIN_EXTENT));
        case Collider::Shape::CAPSULE: {
            const int axis = std::clamp(c.direction, 0, 2);
            const float radial = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float r = std::max(c.radius * radial, MIN_EXTENT);
            const float h = std::max(c.height * s[axis] - 2.0f * r, 0.0f);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
        case Collider::Shape::BOX:
        default: {
            const Vec3 half = glm::max(glm::abs(c.size) * s * 0.5f, Vec3(MIN_EXTENT));
            auto box = std::make_unique<btBoxShape>(ToBullet(half));
            // A margin larger than half the box would turn it inside out.
            const float smallest = std::min({half.x, half.y, half.z});
            box->setMargin(std::min(margin, smallest * 0.5f));
            return box;
        }
    }
}

// Half the smallest extent: how far a body may move in a step before it needs a sweep.
float SmallestHalfExtent(const Collider& c, const Vec3& scale) {
    const Vec3 s = glm::abs(scale);
    switch (c.shape) {
        case Collider::Shape::SPHERE:
            return c.radius * MaxAbs(s);
        case Collider::Shape::CAPSULE: {
            const int axis = std::clamp(c.direction, 0, 2);
            return c.radius * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        }
        case Collider::Shape::BOX:
        default: {
            const Vec3 half = glm::abs(c.size) * s * 0.5f;
            return std::min({half.x, half.y, half.z});
        }
    }
}

// Bullet's collision configuration holds pools of some megabytes for contact manifolds and
// collision algorithms, written through when made: a wall retry would pay for them in page
// faults each time. Worlds come one after another on the thread that runs the engine, and a
// world hands everything back to the pools when it goes, so they share one.
btDefaultCollisionConfiguration& SharedCollisionConfiguration() {
    thread_local btDefaultCollisionConfiguration configuration;
    return configuration;
}

}  // namespace

PhysicsWorldDef DefaultPhysicsWorldDef() { return PhysicsWorldDef{}; }

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner) : owner(owner) {
        gCalculateCombinedRestitutionCallback = &CombinedRestitution;
        // Our sync wakes whatever it moves, so sleeping and fixed bodies keep their boxes.
        world.setForceUpdateAllAabbs(false);
        ApplyDef();
    }
    ~Impl() { RemoveAll(); }

    void ApplyDef();
    void Add(Collider& collider);
    void Remove(PhysicsBody& record);
    void RemoveAll();
    void Rebuild(PhysicsBody& record);
    void ApplyKind(PhysicsBody& record);
    void ApplySettings(PhysicsBody& record);
    void AddToWorld(PhysicsBody& record);
    void Refilter(PhysicsBody& record);
    void Wake(PhysicsBody& record);
    void Rescale(PhysicsBody& record, const Vec3& scale);
    void SetBodyPose(PhysicsBody& record, const Pose& pose, bool resetInterpolation);
    void Sync(bool beforeStep, float seconds);
    void SyncDynamic(PhysicsBody& record, ParentPoses& parents, bool beforeStep);
    void SetAwake(PhysicsBody& record);
    void WriteBack();
    void GatherEvents();
    void AddBeginEvent(const btPersistentManifold& manifold);
    void DispatchEvents();
    void Send(const PendingEvent& event, bool toA);
    PhysicsBody* RecordOf(const btCollisionObject* object) const {
        return object->getUserIndex() == OUR_OBJECT
                   ? static_cast<PhysicsBody*>(object->getUserPointer())
                   : nullptr;
    }

    PhysicsWorld& owner;
    PhysicsWorldDef def = DefaultPhysicsWorldDef();
    BodyPool pool;  // declared before the Bullet world, so that it goes after it
    btDefaultCollisionConfiguration& configuration = SharedCollisionConfiguration();
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    std::vector<PhysicsBody*> bodies;
    std::uint32_t nextId = 1;
    std::uint32_t matrixVersion = Physics::LayerMatrixVersion();
    std::int64_t steps = 0;
    std::int64_t syncedFrame = -1;
    std::int64_t syncedStep = -1;
    TouchingPairs touching;
    struct ManifoldPair {
        const btPersistentManifold* manifold;
        std::uint64_t key;
    };
    std::vector<ManifoldPair> candidates;  // kept to reuse its memory
    std::vector<PendingEvent> events;
    std::vector<PendingEvent> sending;
    bool dispatching = false;
};

void PhysicsWorld::Impl::ApplyDef() {
    world.setGravity(ToBullet(def.gravity));
    btContactSolverInfo& info = world.getSolverInfo();
    info.m_numIterations = std::max(def.solverIterations, 1);
    info.m_erp2 = def.contactErp;
    info.m_splitImpulse = def.splitImpulse ? 1 : 0;
    info.m_splitImpulsePenetrationThreshold = def.splitImpulsePenetrationThreshold;
    gDeactivationTime = def.deactivationTime;
    for (auto& record : bodies) {
        if (record->kind == PhysicsBody::Kind::DYNAMIC && record->rigidBody) {
            ApplySettings(*record);
        } else if (record->kind == PhysicsBody::Kind::KINEMATIC) {
            const bool pinned = record->body->getActivationState() == DISABLE_DEACTIVATION;
            if (pinned && def.kinematicBodiesSleep) {
                record->body->forceActivationState(ACTIVE_TAG);
                record->wake = true;
            } else if (!pinned && !def.kinematicBodiesSleep) {
                record->body->forceActivationState(DISABLE_DEACTIVATION);
            }
        }
    }
}

void PhysicsWorld::Impl::SetBodyPose(PhysicsBody& record, const Pose& pose,
                                     bool resetInterpolation) {
    const btTransform transform(ToBullet(pose.rotation),
                                ToBullet(pose.position + pose.rotation * record.offset));
    record.body->setWorldTransform(transform);
    if (resetInterpolation) record.body->setInterpolationWorldTransform(transform);
    record.worldPosition = pose.position;
    record.worldRotation = pose.rotation;
    record.sourceValid = false;
}

void PhysicsWorld::Impl::Add(Collider& collider) {
    PhysicsBody& record = pool.Allocate();
    record.world = &owner;
    record.collider = &collider;
    record.object = &collider.Object();
    record.transform = &collider.GetTransform();
    record.id = nextId++;
    record.index = bodies.size();
    collider.link_.body = &record;

    const Pose pose = WorldPoseOf(*record.transform);
    record.scale = pose.scale;
    record.offset = collider.center * pose.scale;
    record.shape = MakeShape(collider, pose.scale, def.boxMargin);
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, record.shape.get());
    record.body = &record.bodyStorage.emplace(info);
    record.body->setUserPointer(&record);
    record.body->setUserIndex(OUR_OBJECT);
    record.body->setUserIndex2(static_cast<int>(record.id));
    SetBodyPose(record, pose, true);
    record.stepPosition = pose.position;

    // The first active RigidBody of the object that has no collider yet makes this a body.
    for (const auto& component : record.object->Components()) {
        auto* rb = dynamic_cast<RigidBody*>(component.get());
        if (rb && rb->IsActiveAndEnabled() && !rb->link_.body) {
            record.rigidBody = rb;
            rb->link_.body = &record;
            break;
        }
    }
    bodies.push_back(&record);
    ApplyKind(record);
}

void PhysicsWorld::Impl::Remove(PhysicsBody& record) {
    if (record.inWorld) world.removeRigidBody(record.body);
    record.collider->link_.body = nullptr;
    RigidBody* rb = record.rigidBody;
    if (rb) rb->link_.body = nullptr;
    const std::size_t index = record.index;
    if (index + 1 != bodies.size()) {
        std::swap(bodies[index], bodies.back());
        bodies[index]->index = index;
    }
    bodies.pop_back();
    pool.Release(record);
    // The body may move on to another collider of its object.
    if (rb && rb->IsActiveAndEnabled()) owner.AttachRigidBody(*rb);
}

// Bullet drops a body's pairs by walking every pair of the world, so taking the bodies of a
// wall of touching cubes out one by one costs bodies times pairs. Dropping all pairs in one
// walk first leaves each removal nothing to walk. Moving bodies go first, each from the front
// of Bullet's list of them, where its linear search finds it at once.
void PhysicsWorld::Impl::RemoveAll() {
    struct DropEveryPair : btOverlapCallback {
        bool processOverlap(btBroadphasePair&) override { return true; }
    } dropEveryPair;
    broadphase.getOverlappingPairCache()->processAllOverlappingPairs(&dropEveryPair, &dispatcher);
    btAlignedObjectArray<btRigidBody*>& moving = world.getNonStaticRigidBodies();
    while (moving.size() > 0) world.removeRigidBody(moving[0]);
    for (PhysicsBody* record : bodies) {
        if (record->body->getBroadphaseHandle()) world.removeRigidBody(record->body);
        record->collider->link_.body = nullptr;
        if (record->rigidBody) record->rigidBody->link_.body = nullptr;
        pool.Release(*record);
    }
    bodies.clear();
    events.clear();
}

void PhysicsWorld::Impl::AddToWorld(PhysicsBody& record) {
    // An object on its way out takes part in no further step.
    if (record.object->IsDestroyRequested()) return;
    record.layer = record.object->Layer();
    const int group = static_cast<int>(1u << (static_cast<unsigned>(record.layer) & 31u));
    const int mask = static_cast<int>(Physics::CollisionMask(record.layer));
    world.addRigidBody(record.body, group, mask);
    record.inWorld = true;
    if (record.kind == PhysicsBody::Kind::DYNAMIC && record.rigidBody &&
        !record.rigidBody->UseGravity()) {
        record.body->setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::Impl::ApplyKind(PhysicsBody& record) {
    using Kind = PhysicsBody::Kind;
    const Kind kind = !record.rigidBody                 ? Kind::STATIC
                      : record.rigidBody->IsKinematic() ? Kind::KINEMATIC
                                                        : Kind::DYNAMIC;
    const Kind old = record.kind;
    btRigidBody& body = *record.body;
    if (record.inWorld) {
        world.removeRigidBody(&body);
        record.inWorld = false;
    }
    // Start from where the transform is now: code may have moved it since the last step.
    const Pose pose = WorldPoseOf(*record.transform);
    if (pose.scale != record.scale) Rescale(record, pose.scale);
    SetBodyPose(record, pose, true);
    record.localPosition = record.transform->LocalPosition();
    record.localRotation = record.transform->LocalRotation();

    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (record.collider->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    record.kind = kind;
    if (kind == Kind::DYNAMIC) {
        ApplySettings(record);
        if (old != Kind::DYNAMIC) {
            body.setLinearVelocity(ToBullet(record.rigidBody->velocity_));
            body.setAngularVelocity(ToBullet(record.rigidBody->angularVelocity_));
        }
    } else {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        // Kinematic bodies keep the static flag too: Bullet then leaves them out of its
        // per-body loops for moving bodies, and we decide when they sleep.
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        if (kind == Kind::KINEMATIC) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setLinearFactor(btVector3(1, 1, 1));
        body.setAngularFactor(btVector3(1, 1, 1));
        body.setDamping(0.0f, 0.0f);
        body.setCcdMotionThreshold(0.0f);
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setSleepingThresholds(def.linearSleepingThreshold, def.angularSleepingThreshold);
    }
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    body.setFriction(record.collider->friction);
    body.setRestitution(record.collider->bounciness);
    body.clearForces();
    AddToWorld(record);
    if (kind == Kind::DYNAMIC) {
        body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    } else if (kind == Kind::KINEMATIC && !def.kinematicBodiesSleep) {
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        record.wake = true;
    }
}

void PhysicsWorld::Impl::ApplySettings(PhysicsBody& record) {
    const RigidBody& rb = *record.rigidBody;
    btRigidBody& body = *record.body;
    const float mass = std::max(rb.Mass(), 1e-6f);
    btVector3 inertia(0, 0, 0);
    record.shape->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();

    const float step = Time::fixedDeltaTime;
    body.setDamping(
        DragToDamping(rb.drag_ >= 0.0f ? rb.drag_ : def.drag, step),
        DragToDamping(rb.angularDrag_ >= 0.0f ? rb.angularDrag_ : def.angularDrag, step));
    const unsigned c = rb.Constraints();
    auto kept = [c](unsigned flag) { return (c & flag) ? 0.0f : 1.0f; };
    body.setLinearFactor(btVector3(kept(RigidBody::FREEZE_POSITION_X),
                                   kept(RigidBody::FREEZE_POSITION_Y),
                                   kept(RigidBody::FREEZE_POSITION_Z)));
    body.setAngularFactor(btVector3(kept(RigidBody::FREEZE_ROTATION_X),
                                    kept(RigidBody::FREEZE_ROTATION_Y),
                                    kept(RigidBody::FREEZE_ROTATION_Z)));
    body.setSleepingThresholds(
        rb.sleepLinear_ >= 0.0f ? rb.sleepLinear_ : def.linearSleepingThreshold,
        rb.sleepAngular_ >= 0.0f ? rb.sleepAngular_ : def.angularSleepingThreshold);

    if (rb.ContinuousCollision()) {
        const float half = SmallestHalfExtent(*record.collider, record.scale);
        body.setCcdMotionThreshold(rb.ccdMotionThreshold_ >= 0.0f ? rb.ccdMotionThreshold_ : half);
        body.setCcdSweptSphereRadius(rb.ccdSweptSphereRadius_ >= 0.0f ? rb.ccdSweptSphereRadius_
                                                                      : half * 0.9f);
    } else {
        body.setCcdMotionThreshold(0.0f);
    }

    if (rb.UseGravity()) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(world.getGravity());
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::Impl::Rebuild(PhysicsBody& record) {
    record.scale = Vec3(std::nanf(""));  // forces a new shape in ApplyKind
    ApplyKind(record);
}

void PhysicsWorld::Impl::Rescale(PhysicsBody& record, const Vec3& scale) {
    auto shape = MakeShape(*record.collider, scale, def.boxMargin);
    record.body->setCollisionShape(shape.get());
    // Cached collision algorithms may hold the old shape.
    if (record.inWorld && record.body->getBroadphaseHandle()) {
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(
            record.body->getBroadphaseHandle(), &dispatcher);
    }
    record.shape = std::move(shape);
    record.scale = scale;
    record.offset = record.collider->center * scale;
    if (record.kind == PhysicsBody::Kind::DYNAMIC && record.rigidBody) ApplySettings(record);
    Wake(record);
}

void PhysicsWorld::Impl::Refilter(PhysicsBody& record) {
    const int state = record.body->getActivationState();
    world.removeRigidBody(record.body);
    AddToWorld(record);
    // Woken, so that its new pairs get contacts at the next step.
    if (record.kind != PhysicsBody::Kind::DYNAMIC) record.body->forceActivationState(state);
    Wake(record);
}

void PhysicsWorld::Impl::Wake(PhysicsBody& record) {
    if (record.kind == PhysicsBody::Kind::DYNAMIC) {
        record.body->activate(true);
    } else {
        record.wake = true;
    }
}

void PhysicsWorld::Impl::Sync(bool beforeStep, float seconds) {
    using Kind = PhysicsBody::Kind;
    const std::uint32_t version = Physics::LayerMatrixVersion();
    const bool refilterAll = version != matrixVersion;
    matrixVersion = version;
    const float perSecond = seconds > 0.0f ? 1.0f / seconds : 0.0f;
    ParentPoses parents;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (i + RECORDS_AHEAD < bodies.size()) PrefetchObjectOf(*bodies[i + RECORDS_AHEAD]);
        PhysicsBody& record = *bodies[i];
        if (!record.inWorld) continue;
        if (record.object->IsDestroyRequested()) {
            // Gone at the end of the frame; it takes part in no further step.
            world.removeRigidBody(record.body);
            record.inWorld = false;
            continue;
        }
        if (refilterAll || record.layer != record.object->Layer()) Refilter(record);
        if (record.kind == Kind::DYNAMIC) {
            SyncDynamic(record, parents, beforeStep);
            continue;
        }
        const Transform& t = *record.transform;
        const Pose* parent = parents.Of(t.Parent());
        const Pose local = LocalPose(t);
        const Pose& parentPose = parent ? *parent : IDENTITY_POSE;
        if (!record.sourceValid || !SamePose(local, record.sourceLocal) ||
            !SamePose(parentPose, record.sourceParent)) {
            const Pose pose = parent ? Compose(*parent, t) : local;
            bool moved = false;
            if (pose.scale != record.scale) {
                Rescale(record, pose.scale);
                moved = true;
            }
            if (moved || pose.position != record.worldPosition ||
                pose.rotation != record.worldRotation) {
                SetBodyPose(record, pose, false);
                record.wake = true;
                if (!beforeStep) world.updateSingleAabb(record.body);
            }
            record.sourceLocal = local;
            record.sourceParent = parentPose;
            record.sourceValid = true;
        }
        if (beforeStep) {
            // Most of a wall stands still: leave its records untouched.
            if (record.worldPosition != record.stepPosition || record.velocity != Vec3(0.0f) ||
                record.previousVelocity != Vec3(0.0f)) {
                record.previousVelocity = record.velocity;
                record.velocity = (record.worldPosition - record.stepPosition) * perSecond;
                record.stepPosition = record.worldPosition;
            }
            if (record.wake || !record.asleep) SetAwake(record);
        }
    }
}

// Bullet never looks at a pair of two sleeping objects, so an object moved by code is awake
// for the one step after it moved and asleep otherwise. Asleep it costs nothing; its
// velocity is zeroed, as it stood still for a whole step.
void PhysicsWorld::Impl::SetAwake(PhysicsBody& record) {
    btRigidBody& body = *record.body;
    if (body.getActivationState() == DISABLE_DEACTIVATION) return;
    if (record.wake) {
        body.forceActivationState(ACTIVE_TAG);
        record.wake = false;
        record.asleep = false;
    } else {
        body.forceActivationState(ISLAND_SLEEPING);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        record.asleep = true;
    }
}

void PhysicsWorld::Impl::SyncDynamic(PhysicsBody& record, ParentPoses& parents, bool beforeStep) {
    const Transform& t = *record.transform;
    const Pose* parent = parents.Of(t.Parent());
    const Vec3 scale = parent ? parent->scale * t.LocalScale() : t.LocalScale();
    if (scale != record.scale) {
        Rescale(record, scale);
        if (!beforeStep) world.updateSingleAabb(record.body);
    }
    if (t.LocalPosition() != record.localPosition || t.LocalRotation() != record.localRotation) {
        // Code moved a dynamic body: it jumps there and keeps its velocity.
        SetBodyPose(record, parent ? Compose(*parent, t) : LocalPose(t), true);
        record.localPosition = t.LocalPosition();
        record.localRotation = t.LocalRotation();
        record.body->activate(true);
        if (!beforeStep) world.updateSingleAabb(record.body);
    }
    if (beforeStep) {
        record.previousVelocity = record.velocity;
        record.velocity = FromBullet(record.body->getLinearVelocity());
        record.wasAwake = record.body->isActive();
    }
}

void PhysicsWorld::Impl::WriteBack() {
    ParentPoses parents;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (i + RECORDS_AHEAD < bodies.size()) PrefetchObjectOf(*bodies[i + RECORDS_AHEAD]);
        PhysicsBody& record = *bodies[i];
        if (!record.inWorld || record.kind != PhysicsBody::Kind::DYNAMIC) continue;
        if (!record.wasAwake && !record.body->isActive()) continue;
        const btTransform& x = record.body->getWorldTransform();
        const Quat rotation = FromBullet(x.getRotation());
        const Vec3 position = FromBullet(x.getOrigin()) - rotation * record.offset;
        Transform& t = *record.transform;
        if (const Pose* parent = parents.Of(t.Parent())) {
            const Quat& inverse = parents.InverseRotation();
            const Vec3 s = parent->scale;
            const Vec3 local = inverse * (position - parent->position);
            t.SetLocalPosition(Vec3(s.x != 0.0f ? local.x / s.x : local.x,
                                    s.y != 0.0f ? local.y / s.y : local.y,
                                    s.z != 0.0f ? local.z / s.z : local.z));
            t.SetLocalRotation(inverse * rotation);
        } else {
            t.SetLocalPosition(position);
            t.SetLocalRotation(rotation);
        }
        record.localPosition = t.LocalPosition();
        record.localRotation = t.LocalRotation();
        record.worldPosition = position;
        record.worldRotation = rotation;
    }
}

void PhysicsWorld::Impl::GatherEvents() {
    // First the pairs with points, each pair's slot fetched ahead: the probes then mostly
    // find their memory in cache.
    constexpr int AHEAD = 8;
    const int count = dispatcher.getNumManifolds();
    btPersistentManifold* const* manifolds = dispatcher.getInternalManifoldPointer();
    candidates.clear();
    for (int i = 0; i < count; ++i) {
        if (i + AHEAD < count) {
            // The manifold's bodies and point count lie just before its public companion ids.
            const auto* tail = reinterpret_cast<const char*>(&manifolds[i + AHEAD]->m_companionIdA);
            __builtin_prefetch(tail - 2 * sizeof(void*) - 2 * sizeof(btScalar) - sizeof(int));
            __builtin_prefetch(tail);
        }
        const btPersistentManifold* manifold = manifolds[i];
        if (manifold->getNumContacts() == 0) continue;
        const btCollisionObject* objectA = manifold->getBody0();
        const btCollisionObject* objectB = manifold->getBody1();
        if (objectA->getUserIndex() != OUR_OBJECT || objectB->getUserIndex() != OUR_OBJECT) {
            continue;
        }
        const std::uint64_t key = PairKey(static_cast<std::uint32_t>(objectA->getUserIndex2()),
                                          static_cast<std::uint32_t>(objectB->getUserIndex2()));
        candidates.push_back({manifold, key});
    }
    touching.BeginStep(candidates.size());
    for (const ManifoldPair& pair : candidates) touching.Prefetch(pair.key);

    for (const auto& [manifold, key] : candidates) {
        TouchingPairs::Slot& slot = touching.Probe(key);
        if (touching.MarkedThisStep(slot)) continue;  // a second manifold of the same pair
        const int points = manifold->getNumContacts();
        if (!touching.TouchedLastStep(slot)) {
            bool overlapping = false;
            for (int p = 0; p < points && !overlapping; ++p) {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                overlapping = point.getDistance() <= 0.0f || point.getAppliedImpulse() > 0.0f;
            }
            if (!overlapping) continue;
            AddBeginEvent(*manifold);
        }
        touching.Mark(slot, key);
    }
}

void PhysicsWorld::Impl::AddBeginEvent(const btPersistentManifold& manifold) {
    const PhysicsBody* a = RecordOf(manifold.getBody0());
    const PhysicsBody* b = RecordOf(manifold.getBody1());
    PendingEvent& event = events.emplace_back();
    event.a = a->collider;
    event.b = b->collider;
    event.trigger = a->collider->isTrigger || b->collider->isTrigger;
    event.pointCount = std::min(manifold.getNumContacts(), Contact::MAX_POINTS);
    int oldest = 0;
    for (int p = 0; p < event.pointCount; ++p) {
        const btManifoldPoint& point = manifold.getContactPoint(p);
        oldest = std::max(oldest, point.getLifeTime());
        event.points[p].point =
            FromBullet((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
        event.points[p].normal = FromBullet(point.m_normalWorldOnB);
        event.points[p].separation = point.getDistance();
    }
    // A point that was already there a step ago, still apart, let the solver slow the
    // bodies before they met: their speed from before that step is the impact's.
    event.velocityA = oldest > 0 ? a->previousVelocity : a->velocity;
    event.velocityB = oldest > 0 ? b->previousVelocity : b->velocity;
}

void PhysicsWorld::Impl::DispatchEvents() {
    if (events.empty()) return;
    std::swap(sending, events);
    dispatching = true;
    for (const PendingEvent& event : sending) {
        Send(event, true);
        Send(event, false);
    }
    dispatching = false;
    sending.clear();
}

void PhysicsWorld::Impl::Send(const PendingEvent& event, bool toA) {
    Collider* self = toA ? event.a.Get() : event.b.Get();
    Collider* other = toA ? event.b.Get() : event.a.Get();
    if (!self || !other || !self->IsActiveAndEnabled()) return;
    const auto& components = self->Object().Components();
    if (event.trigger) {
        for (std::size_t k = 0; k < components.size(); ++k) {
            Component& c = *components[k];
            if (c.IsActiveAndEnabled()) c.OnTriggerBegin(*other);
        }
        return;
    }
    Contact contact;
    contact.other = other;
    contact.otherObject = &other->Object();
    contact.self = self;
    contact.pointCount = event.pointCount;
    for (int p = 0; p < event.pointCount; ++p) {
        contact.points[p] = event.points[p];
        if (!toA) contact.points[p].normal = -contact.points[p].normal;
    }
    contact.relativeVelocity =
        toA ? event.velocityA - event.velocityB : event.velocityB - event.velocityA;
    for (std::size_t k = 0; k < components.size(); ++k) {
        Component& c = *components[k];
        if (c.IsActiveAndEnabled()) c.OnContactBegin(contact);
    }
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {
    // Objects kept across scene loads lost their world with the last scene; they join this one.
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return;
    for (SceneObject* root : engine->AllRoots()) {
        if (!root->IsPersistent()) continue;
        for (Collider* collider : root->FindComponentsInChildren<Collider>()) {
            if (collider->IsActiveAndEnabled() && !collider->InWorld()) AddCollider(*collider);
        }
    }
}

PhysicsWorld::~PhysicsWorld() = default;

const PhysicsWorldDef& PhysicsWorld::Def() const { return impl_->def; }

void PhysicsWorld::Configure(const PhysicsWorldDef& def) {
    impl_->def = def;
    impl_->ApplyDef();
}

void PhysicsWorld::OnFixedStep() { Step(Time::fixedDeltaTime); }

void PhysicsWorld::OnSceneUnload() { impl_->RemoveAll(); }

void PhysicsWorld::Step(float seconds) {
    Impl& w = *impl_;
    if (w.dispatching) {
        DebugLog::Log("PhysicsWorld::Step called from a contact callback; ignored");
        return;
    }
    if (seconds <= 0.0f) return;
    w.Sync(true, seconds);
    // Zero sub-steps: exactly one internal step of `seconds`, with no accumulator of its own.
    w.world.stepSimulation(seconds, 0);
    ++w.steps;
    w.WriteBack();
    w.GatherEvents();
    w.DispatchEvents();
}

void PhysicsWorld::SyncTransforms() {
    Impl& w = *impl_;
    w.Sync(false, 0.0f);
    w.syncedFrame = Time::frameCount;
    w.syncedStep = w.steps;
}

bool PhysicsWorld::RayCast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           std::uint32_t layerMask, bool hitTriggers, RaycastHit& hit) {
    Impl& w = *impl_;
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !(maxDistance > 0.0f) || layerMask == 0) return false;
    if (w.syncedFrame != Time::frameCount || w.syncedStep != w.steps) SyncTransforms();
    const float distance = std::min(maxDistance, MAX_RAY_LENGTH);
    const btVector3 from = ToBullet(origin);
    const btVector3 to = ToBullet(origin + direction * (distance / length));
    MaskedRayCallback callback(from, to, layerMask, hitTriggers);
    w.world.rayTest(from, to, callback);
    if (!callback.hasHit()) return false;
    PhysicsBody* record = w.RecordOf(callback.m_collisionObject);
    if (!record) return false;
    hit.point = FromBullet(callback.m_hitPointWorld);
    hit.normal = glm::normalize(FromBullet(callback.m_hitNormalWorld));
    hit.distance = callback.m_closestHitFraction * distance;
    hit.collider = record->collider;
    return true;
}

int PhysicsWorld::BodyCount() const { return static_cast<int>(impl_->bodies.size()); }

int PhysicsWorld::AwakeDynamicBodyCount() const {
    int awake = 0;
    for (const auto& record : impl_->bodies) {
        if (record->inWorld && record->kind == PhysicsBody::Kind::DYNAMIC &&
            record->body->isActive()) {
            ++awake;
        }
    }
    return awake;
}

std::int64_t PhysicsWorld::StepCount() const { return impl_->steps; }

void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider.link_.body) return;
    impl_->Add(collider);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    PhysicsBody* record = collider.link_.body;
    if (!record || record->world != this) return;
    impl_->Remove(*record);
}

void PhysicsWorld::RefreshCollider(Collider& collider) {
    PhysicsBody* record = collider.link_.body;
    if (!record || record->world != this) return;
    impl_->Rebuild(*record);
}

void PhysicsWorld::AttachRigidBody(RigidBody& body) {
    if (body.link_.body || !body.HasObject()) return;
    for (Collider* collider : body.Object().GetComponents<Collider>()) {
        PhysicsBody* record = collider->link_.body;
        if (record && record->world == this && !record->rigidBody) {
            record->rigidBody = &body;
            body.link_.body = record;
            impl_->ApplyKind(*record);
            return;
        }
    }
}

void PhysicsWorld::DetachRigidBody(RigidBody& body) {
    PhysicsBody* record = body.link_.body;
    if (!record || record->world != this) return;
    // Keep what the body knew, should it come back.
    if (record->kind == PhysicsBody::Kind::DYNAMIC) {
        body.velocity_ = FromBullet(record->body->getLinearVelocity());
        body.angularVelocity_ = FromBullet(record->body->getAngularVelocity());
    }
    record->rigidBody = nullptr;
    body.link_.body = nullptr;
    // When the whole object is leaving, its collider goes next; no need to re-add it.
    if (record->object->ActiveInHierarchy() && record->collider->IsActiveAndEnabled()) {
        impl_->ApplyKind(*record);
    } else {
        record->kind = PhysicsBody::Kind::STATIC;
    }
}

void PhysicsWorld::ApplyRigidBody(RigidBody& body) {
    PhysicsBody* record = body.link_.body;
    if (!record || record->world != this) return;
    const bool dynamic = record->kind == PhysicsBody::Kind::DYNAMIC;
    if (dynamic == !body.IsKinematic()) {
        if (dynamic) impl_->ApplySettings(*record);
    } else {
        impl_->ApplyKind(*record);
    }
}

}  // namespace engine
