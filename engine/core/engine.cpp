/*
 * Owns the scene objects and drives them frame by frame: input, first starts, frame hooks,
 * sequences, fixed steps, then destruction and scene changes. Components register in pass lists
 * when attached and are woken at once or, inside a batch, when the outermost batch ends. Destroy
 * and LoadScene only record a request, which Frame carries out after its passes, so hooks do not
 * lose objects under their feet. Iteration goes by index or over copies, because hooks may change
 * the lists being walked.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "engine/core/clone_map.h"
#include "engine/core/debug_log.h"
#include "engine/core/time.h"

namespace engine {

namespace {
Engine* currentEngine = nullptr;

// Lists parents before their children.
void CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out) {
    out.push_back(&object);
    for (Transform* child : object.GetTransform().Children()) CollectSubtree(child->Object(), out);
}

SceneObject* FindActiveIn(SceneObject& object, const std::string& name) {
    // An inactive object hides its whole subtree, so a search from a root finds only objects that
    // are active in the hierarchy.
    if (!object.ActiveSelf()) return nullptr;
    if (object.Name() == name) return &object;
    for (Transform* child : object.GetTransform().Children()) {
        if (SceneObject* found = FindActiveIn(child->Object(), name)) return found;
    }
    return nullptr;
}

void CollectTagged(SceneObject& object, const std::string& tag, std::vector<SceneObject*>& out) {
    if (!object.ActiveSelf()) return;
    if (object.CompareTag(tag)) out.push_back(&object);
    for (Transform* child : object.GetTransform().Children()) CollectTagged(child->Object(), tag, out);
}
}  // namespace

Engine::Engine(Platform& platform) : platform_(platform), scene_(std::make_unique<Scene>("")) {
    // Thrown before `currentEngine` is changed, so a failed second construction leaves the running
    // engine in place.
    if (currentEngine) throw std::logic_error("Only one engine can run at a time");
    currentEngine = this;
    Time::Reset();
}

Engine::~Engine() {
    UnloadScene();
    // Walks a copy, since DestroyNow removes each root from `keptRoots_`.
    for (SceneObject* root : std::vector<SceneObject*>(keptRoots_)) DestroyNow(*root);
    sequences_.StopAll();
    objects_.clear();
    // Cleared last, because hooks run by the teardown above may still call Engine::Current().
    currentEngine = nullptr;
}

Engine& Engine::Current() {
    if (!currentEngine) throw std::logic_error("No engine is running");
    return *currentEngine;
}

Engine* Engine::CurrentOrNull() { return currentEngine; }

// ---- Scenes ----

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
    builders_[name] = std::move(builder);
}

bool Engine::HasScene(const std::string& name) const { return builders_.count(name) > 0; }

std::vector<std::string> Engine::SceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, builder] : builders_) names.push_back(name);
    return names;
}

bool Engine::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        DebugLog::Log("Unknown scene \"" + name + "\"");
        return false;
    }
    // Only one request is held: a later call in the same frame replaces the earlier one.
    pendingLoad_ = name;
    return true;
}

void Engine::ReloadScene() { pendingLoad_ = scene_->Name(); }

bool Engine::LoadSceneNow(const std::string& name) {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        DebugLog::Log("Unknown scene \"" + name + "\"");
        return false;
    }
    UnloadScene();
    scene_ = std::make_unique<Scene>(name);
    // The batch delays OnCreate and OnActivate until the builder has finished, so hooks see the
    // complete scene.
    BeginBatch();
    it->second(*scene_);
    EndBatch();
    CompactPasses();
    return true;
}

void Engine::UnloadScene() {
    // Systems hear of the unload first and are destroyed last, so they still exist while the
    // objects' hooks run.
    scene_->ForEachSystem([](SceneSystem& s) { s.OnSceneUnload(); });
    // Hooks run during the unload may make objects; keep going until the scene is empty.
    for (int round = 0; round < 8 && !scene_->roots_.empty(); ++round) {
        const std::vector<SceneObject*> roots = scene_->roots_;
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
            // An earlier hook may have removed this root. The pointer is looked up in the map
            // before it is dereferenced.
            if (objects_.count(*it)) DestroyNow(**it);
        }
    }
    scene_->DestroySystems();
    CompactPasses();
}

// ---- Objects ----

SceneObject* Engine::CreateObject(const std::string& name, SceneObject* parent) {
    const int id = nextObjectId_;
    // Wraps to 1 instead of overflowing a signed int, which would be undefined.
    nextObjectId_ = nextObjectId_ == INT_MAX ? 1 : nextObjectId_ + 1;
    auto object = std::make_unique<SceneObject>(*this, name, id);
    SceneObject* raw = object.get();
    objects_[raw] = std::move(object);
    if (parent) {
        raw->transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&raw->transform_);
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        scene_->roots_.push_back(raw);
    }
    return raw;
}

// Copies the tree, redirects references, and only then lets EndBatch wake the components, so no
// OnCreate sees a pointer into the template.
SceneObject* Engine::Instantiate(const SceneObject& original, SceneObject* parent) {
    BeginBatch();
    CloneMap map;
    SceneObject* copy = CloneTree(original, parent, map);
    copy->name_ += "(Clone)";
    std::vector<SceneObject*> tree;
    CollectSubtree(*copy, tree);
    // Needs the complete map, as a component may refer to an object copied after it.
    for (SceneObject* object : tree) {
        for (auto& component : object->components_) component->RemapReferences(map);
    }
    EndBatch();
    return copy;
}

SceneObject* Engine::CloneTree(const SceneObject& original, SceneObject* parent, CloneMap& map) {
    SceneObject* copy = CreateObject(original.name_, parent);
    copy->tag_ = original.tag_;
    copy->layer_ = original.layer_;
    copy->activeSelf_ = original.activeSelf_;
    copy->RefreshActiveInHierarchy();
    copy->transform_.localPosition_ = original.transform_.localPosition_;
    copy->transform_.localRotation_ = original.transform_.localRotation_;
    copy->transform_.localScale_ = original.transform_.localScale_;
    copy->transform_.Moved();
    map.Add(&original, copy);
    copy->components_.reserve(original.components_.size());
    copy->transform_.children_.reserve(original.transform_.children_.size());
    for (const auto& component : original.components_) {
        // A component that is already destroyed but still in the list must not come back to life
        // in the copy.
        if (component->destroyed_) continue;
        map.Add(component.get(), copy->AddClonedComponent(*component));
    }
    for (const Transform* child : original.transform_.children_) {
        CloneTree(child->Object(), copy, map);
    }
    return copy;
}

void Engine::Destroy(SceneObject* object, float delaySeconds) {
    if (!object) return;
    if (delaySeconds > 0.0f) {
        // The due time is in scaled time: a delay of 2 asked for at time 10 falls due at 12, and a
        // time scale of 0 holds it back.
        delayedDestroy_.push_back({object->Ref(), static_cast<double>(Time::time) + delaySeconds});
        return;
    }
    // A second request in the same frame is dropped, so the object is queued once.
    if (object->destroyRequested_) return;
    object->destroyRequested_ = true;
    pendingDestroy_.push_back(object->Ref());
}

void Engine::Destroy(Component* component) {
    if (component) pendingComponentDestroy_.emplace_back(component);
}

void Engine::KeepAcrossScenes(SceneObject* object) {
    if (!object) return;
    // Only roots are kept, so passing a child keeps the whole tree it belongs to.
    SceneObject& root = object->transform_.Root().Object();
    if (root.persistent_) return;
    std::erase(scene_->roots_, &root);
    root.persistent_ = true;
    keptRoots_.push_back(&root);
}

SceneObject* Engine::FindActiveObject(const std::string& name) const {
    for (SceneObject* root : AllRoots()) {
        if (SceneObject* found = FindActiveIn(*root, name)) return found;
    }
    return nullptr;
}

std::vector<SceneObject*> Engine::FindObjectsWithTag(const std::string& tag) const {
    std::vector<SceneObject*> found;
    for (SceneObject* root : AllRoots()) CollectTagged(*root, tag, found);
    return found;
}

std::vector<SceneObject*> Engine::AllRoots() const {
    // Scene roots come before kept ones, so FindActiveObject prefers the scene's object when both
    // share a name.
    std::vector<SceneObject*> roots = scene_->roots_;
    roots.insert(roots.end(), keptRoots_.begin(), keptRoots_.end());
    return roots;
}

std::vector<SceneObject*>& Engine::RootListOf(const SceneObject& object) {
    return object.persistent_ ? keptRoots_ : scene_->roots_;
}

void Engine::RemoveFromParentOrRoots(SceneObject& object) {
    Transform& t = object.transform_;
    if (t.parent_) {
        std::erase(t.parent_->children_, &t);
        t.parent_ = nullptr;
        t.Moved();
    } else {
        // RootListOf reads `persistent_`, so the flag may be reset only after this.
        std::erase(RootListOf(object), &object);
        object.persistent_ = false;
    }
}

void Engine::Reparent(SceneObject& object, Transform* parent) {
    RemoveFromParentOrRoots(object);
    if (parent) {
        object.transform_.parent_ = parent;
        parent->children_.push_back(&object.transform_);
        object.transform_.Moved();
    } else {
        // A root made here belongs to the current scene, even if the object was kept across scenes
        // before.
        scene_->roots_.push_back(&object);
    }
}

// ---- Lifecycle ----

void Engine::OnComponentAttached(Component& component) {
    // Registered whether active or not; the passes check the state on each visit.
    unstarted_.Add(component);
    const unsigned hooks = component.RegularHooks();
    if (hooks & Component::HOOK_FRAME) eachFrame_.Add(component);
    if (hooks & Component::HOOK_FIXED_STEP) eachFixedStep_.Add(component);
    if (batchDepth_ > 0) {
        // While this flag is set, NotifyActivation and OnEnabledChanged leave the component alone,
        // so it cannot wake before its batch ends.
        component.awaitingBatch_ = true;
        batchQueue_.push_back(&component);
    } else if (component.owner_->ActiveInHierarchy()) {
        Awake(component);
    }
}

void Engine::EndBatch() {
    // Batches nest: an Instantiate inside a scene builder wakes nothing until the builder's own
    // batch ends.
    if (--batchDepth_ > 0) return;
    // The queue is taken out first, because hooks run below may open batches that fill
    // `batchQueue_` again.
    std::vector<Component*> queue = std::move(batchQueue_);
    batchQueue_.clear();
    // All flags are cleared before the first hook runs, so a hook that activates another object of
    // the batch can wake its components. Awake skips what has already been done.
    for (Component* c : queue) c->awaitingBatch_ = false;
    for (Component* c : queue) {
        if (!c->destroyed_ && c->owner_->ActiveInHierarchy()) Awake(*c);
    }
    // Hand the memory back for the next batch (a wall instantiates hundreds of small trees).
    queue.clear();
    if (batchQueue_.empty()) batchQueue_.swap(queue);
}

// May be called repeatedly: each flag is set before its hook, so a hook that leads back here does
// not run twice. OnCreate also runs for a disabled component, while OnActivate waits until it is
// enabled. That state is read after OnCreate, which may have changed it.
void Engine::Awake(Component& c) {
    if (!c.created_) {
        c.created_ = true;
        c.OnCreate();
    }
    if (!c.activeNotified_ && c.IsActiveAndEnabled()) {
        c.activeNotified_ = true;
        c.OnActivate();
    }
}

void Engine::OnActiveChanged(SceneObject& object, bool wasActiveInHierarchy) {
    const bool active = object.ActiveInHierarchy();
    if (active != wasActiveInHierarchy) NotifyActivation(object, active);
}

void Engine::NotifyActivation(SceneObject& object, bool active) {
    // Hooks may add components; index rather than iterate.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.awaitingBatch_ || c.destroyed_) continue;
        if (active) {
            Awake(c);
        } else {
            if (c.activeNotified_) {
                c.activeNotified_ = false;
                c.OnDeactivate();
            }
            // Sequences end when the object becomes inactive. Disabling just the component goes
            // through OnEnabledChanged, which makes no such call.
            sequences_.StopAllOf(&c);
        }
    }
    // A copy, since hooks may reparent children during the walk.
    const std::vector<Transform*> children = object.transform_.children_;
    for (Transform* child : children) {
        // A child that is switched off itself was inactive before and stays so, and its subtree
        // with it.
        if (child->Object().activeSelf_) NotifyActivation(child->Object(), active);
    }
}

void Engine::OnEnabledChanged(Component& c) {
    if (c.awaitingBatch_ || c.destroyed_) return;
    if (c.enabled_) {
        if (c.owner_->ActiveInHierarchy()) Awake(c);
    } else if (c.activeNotified_) {
        c.activeNotified_ = false;
        c.OnDeactivate();
    }
}

// Works in stages: deactivate the tree, run OnDestroy throughout, detach, then free. No object is
// freed until all OnDestroy hooks have run, so they can still reach the rest of the tree.
void Engine::DestroyNow(SceneObject& object) {
    if (object.ActiveInHierarchy()) NotifyActivation(object, false);
    std::vector<SceneObject*> tree;
    // Collected after the deactivation hooks, so that children they added are included.
    CollectSubtree(object, tree);
    for (SceneObject* o : tree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.destroyed_) continue;
            if (c.created_) c.OnDestroy();
            c.destroyed_ = true;
            sequences_.StopAllOf(&c);
            // The pass lists hold raw pointers, so they must let go before the component is freed.
            Unregister(c);
        }
    }
    RemoveFromParentOrRoots(object);
    for (SceneObject* o : tree) {
        o->EndLife();
        objects_.erase(o);
    }
}

void Engine::DestroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    if (c.activeNotified_) {
        c.activeNotified_ = false;
        c.OnDeactivate();
    }
    if (c.created_) c.OnDestroy();
    c.destroyed_ = true;
    sequences_.StopAllOf(&c);
    Unregister(c);
    auto& list = c.owner_->components_;
    // This frees `c`, so nothing may use it afterwards; the list was fetched from its owner
    // beforehand.
    std::erase_if(list, [&c](const auto& p) { return p.get() == &c; });
}

void Engine::ProcessDestroys() {
    for (auto it = delayedDestroy_.begin(); it != delayedDestroy_.end();) {
        if (!it->object) {
            it = delayedDestroy_.erase(it);
        } else if (static_cast<double>(Time::time) >= it->time) {
            // Moves a due object into `pendingDestroy_`, which is emptied further down in this
            // same call.
            Destroy(it->object.Get());
            it = delayedDestroy_.erase(it);
        } else {
            ++it;
        }
    }
    // Components are taken once, so one that a hook asks to destroy from here on waits for the
    // next frame.
    std::vector<Ref<Component>> components = std::move(pendingComponentDestroy_);
    pendingComponentDestroy_.clear();
    for (auto& ref : components) {
        if (ref) DestroyComponentNow(*ref);
    }
    // OnDestroy hooks may ask for more destroys; they happen in this frame too.
    for (int round = 0; round < 8 && !pendingDestroy_.empty(); ++round) {
        // Each round takes the current list and lets hooks fill a new one. After eight rounds the
        // rest waits for the next frame, so hooks that keep asking cannot hang this one.
        std::vector<ObjectRef> pending = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& ref : pending) {
            if (ref) DestroyNow(*ref);
        }
    }
    CompactPasses();
}

void Engine::Unregister(Component& c) {
    unstarted_.Remove(c);
    eachFrame_.Remove(c);
    eachFixedStep_.Remove(c);
}

// Moves entries to new places, so it must not run while a pass is indexing these lists.
void Engine::CompactPasses() {
    unstarted_.Compact();
    eachFrame_.Compact();
    eachFixedStep_.Compact();
}

// ---- Frame ----

void Engine::Frame(float deltaSeconds) {
    Time::unscaledDeltaTime = deltaSeconds;
    Time::unscaledTime += deltaSeconds;
    // Scaled time drives the game: at a scale of 0.5, a frame of 0.02 s advances it by 0.01 s.
    Time::deltaTime = deltaSeconds * Time::timeScale;
    Time::time += Time::deltaTime;
    ++Time::frameCount;

    // Events queued by a handler land in the emptied queue and wait for the next frame.
    std::vector<PointerEvent> events = std::move(pointerQueue_);
    pointerQueue_.clear();
    for (const PointerEvent& event : events) {
        for (std::size_t i = 0; i < scene_->systems_.size(); ++i) {
            // The first system to return true consumes the event.
            if (scene_->systems_[i].system->OnPointer(event)) break;
        }
    }
    DispatchKeys();

    // Components made by OnStart start in this pass too.
    for (std::size_t i = 0; i < unstarted_.Size(); ++i) {
        Component* c = unstarted_[i];
        // A component that is inactive or disabled stays in the list and starts in a later frame.
        if (c && c->created_ && c->IsActiveAndEnabled()) {
            c->started_ = true;
            // Leaves a hole instead of shifting the list, so the index stays valid.
            unstarted_.Remove(*c);
            c->OnStart();
        }
    }
    unstarted_.Compact();

    // Fixed before the pass, so components attached by OnFrame get their first visit in a later
    // frame.
    const std::size_t count = eachFrame_.Size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = eachFrame_[i];
        if (c && c->started_ && c->IsActiveAndEnabled()) c->OnFrame();
    }

    scene_->ForEachSystem([](SceneSystem& s) { s.OnFrame(); });
    sequences_.ResumeDue();

    fixedAccumulator_ += Time::deltaTime;
    const float frameDelta = Time::deltaTime;
    int steps = 0;
    // With a fixed step of 0.02, a frame of 0.05 s runs two steps and carries 0.01 over. The small
    // tolerance keeps rounding from delaying a step that is due.
    while (fixedAccumulator_ + 1e-6 >= Time::fixedDeltaTime && steps < Time::maxFixedStepsPerFrame) {
        // Fixed-step hooks read the step length from the same variable; the frame's own value is
        // put back after the loop.
        Time::deltaTime = Time::fixedDeltaTime;
        RunFixedStep();
        fixedAccumulator_ -= Time::fixedDeltaTime;
        ++steps;
    }
    // A stall leaves more owed than the cap allows: drop it rather than spiral.
    if (fixedAccumulator_ >= Time::fixedDeltaTime) fixedAccumulator_ = 0.0;
    Time::deltaTime = frameDelta;

    ProcessDestroys();

    if (pendingLoad_) {
        const std::string name = *pendingLoad_;
        // Cleared before loading, so a LoadScene called by the new scene's hooks survives for the
        // next frame.
        pendingLoad_.reset();
        LoadSceneNow(name);
    }
}

void Engine::DispatchKeys() {
    input_.BeginFrame();
    std::vector<KeyEvent> events = std::move(keyQueue_);
    keyQueue_.clear();
    if (pendingStick_) {
        // Stick movement becomes key events, appended after the real keys and handled the same
        // way.
        for (const KeyEvent& event : input_.SetStick(*pendingStick_)) events.push_back(event);
        pendingStick_.reset();
    }
    for (const KeyEvent& event : events) DispatchKey(event);
}

void Engine::DispatchKey(const KeyEvent& event) {
    // Applied before dispatch, so the input state also reflects keys that a system consumes.
    input_.Apply(event);
    for (std::size_t i = 0; i < scene_->systems_.size(); ++i) {
        if (scene_->systems_[i].system->OnKey(event)) return;
    }
    const bool back =
        event.key == Key::ESCAPE || event.key == Key::AC_BACK || event.key == Key::GAMEPAD_B;
    // Reached only when no system took the key. The request stays set until TakeBackRequest clears
    // it, and several presses before that count as one.
    if (back && event.kind == KeyEvent::Kind::DOWN) backRequested_ = true;
}

bool Engine::TakeBackRequest() {
    const bool requested = backRequested_;
    backRequested_ = false;
    return requested;
}

void Engine::RunFixedStep() {
    // Systems step before the components, so OnFixedStep hooks see their results for this step.
    scene_->ForEachSystem([](SceneSystem& s) { s.OnFixedStep(); });
    const std::size_t count = eachFixedStep_.Size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = eachFixedStep_[i];
        if (c && c->started_ && c->IsActiveAndEnabled()) c->OnFixedStep();
    }
}

// ---- Shorthands ----

SceneObject* CreateObject(const std::string& name, SceneObject* parent) {
    // Current() throws when no engine is running, and so do the other shorthands here.
    return Engine::Current().CreateObject(name, parent);
}
SceneObject* Instantiate(const SceneObject& original, SceneObject* parent) {
    return Engine::Current().Instantiate(original, parent);
}
void Destroy(SceneObject* object, float delaySeconds) {
    Engine::Current().Destroy(object, delaySeconds);
}
void KeepAcrossScenes(SceneObject* object) { Engine::Current().KeepAcrossScenes(object); }
SceneObject* FindActiveObject(const std::string& name) {
    return Engine::Current().FindActiveObject(name);
}
bool LoadScene(const std::string& name) { return Engine::Current().LoadScene(name); }
void ReloadScene() { Engine::Current().ReloadScene(); }

}  // namespace engine
