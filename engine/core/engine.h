// The engine: owns every scene object, runs the frame loop and loads scenes.
//
// Frame order (Engine::Frame), pinned by a test:
//   1. the clock advances (scaled by Time::timeScale)
//   2. queued pointer events go to the scene's systems (the UI router takes them); then the
//      queued key and stick events update Input() and go to the systems (the UI focus takes
//      the menu keys); a back key (Esc, Android back, the controller's B) that no system
//      took is kept for TakeBackRequest()
//   3. OnStart of components that have not started yet
//   4. OnFrame of every active, enabled, started component, in creation order
//   5. the systems' OnFrame (particles, ...)
//   6. sequences whose wait is over resume
//   7. fixed steps owed by the accumulator (at most Time::maxFixedStepsPerFrame):
//        the systems' OnFixedStep (physics step, contact hooks), then components' OnFixedStep
//   8. objects whose destroy time has come are destroyed
//   9. a requested scene load or reload happens (the old scene's systems hear of the unload
//      first, then its objects are destroyed)
// Rendering, when there is a window, follows the frame.
//
// Lifecycle: OnCreate runs once when an object is first active in the hierarchy (for a scene
// being built or a tree being instantiated: after the whole build, in creation order), then
// OnActivate; OnDeactivate when it leaves, OnDestroy when destroyed.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component_list.h"
#include "engine/core/input_state.h"
#include "engine/core/key.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"

namespace engine {

class Platform;

class Engine {
public:
    explicit Engine(Platform& platform);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that is running; there is one at a time.
    static Engine& Current();
    static Engine* CurrentOrNull();

    Platform& GetPlatform() { return platform_; }
    SequenceScheduler& Sequences() { return sequences_; }

    // Scenes.
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    std::vector<std::string> SceneNames() const;
    // Asks for a scene load at the end of the frame; false for an unknown name.
    bool LoadScene(const std::string& name);
    void ReloadScene();
    // Loads at once (outside a frame: at start-up, in tests).
    bool LoadSceneNow(const std::string& name);
    Scene& ActiveScene() { return *scene_; }
    const std::string& ActiveSceneName() const { return scene_->Name(); }

    // Objects.
    SceneObject* CreateObject(const std::string& name, SceneObject* parent = nullptr);
    // Deep copy of an object tree with its components, placed under `parent` (or at the
    // root) with the template's local values; the copy's name gets "(Clone)".
    SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    // Destroyed at the end of the frame, or once `delaySeconds` of game time have passed.
    void Destroy(SceneObject* object, float delaySeconds = 0.0f);
    void Destroy(Component* component);
    // Keeps a root object (and its tree) alive across scene loads.
    void KeepAcrossScenes(SceneObject* object);

    // The first active object of that name, depth first over the scene and then the kept
    // objects.
    SceneObject* FindActiveObject(const std::string& name) const;
    std::vector<SceneObject*> FindObjectsWithTag(const std::string& tag) const;
    // Roots of the scene followed by the kept roots.
    std::vector<SceneObject*> AllRoots() const;
    std::size_t ObjectCount() const { return objects_.size(); }

    // Input.
    void QueuePointerEvent(const PointerEvent& event) { pointerQueue_.push_back(event); }
    void QueueKeyEvent(const KeyEvent& event) { keyQueue_.push_back(event); }
    // The analog stick's position from now on (-1..1 each way, y up).
    void QueueStick(Vec2 position) { pendingStick_ = position; }
    InputState& Input() { return input_; }
    // True once per back key that nothing in the scene took.
    bool TakeBackRequest();

    // One frame of `deltaSeconds` of real (unscaled) time.
    void Frame(float deltaSeconds);

    // Called by SceneObject and Component; not for game code.
    void OnComponentAttached(Component& component);
    void OnActiveChanged(SceneObject& object, bool wasActiveInHierarchy);
    void OnEnabledChanged(Component& component);
    void Reparent(SceneObject& object, Transform* parent);
    std::vector<SceneObject*>& RootListOf(const SceneObject& object);

private:
    struct DelayedDestroy {
        ObjectRef object;
        double time;
    };

    void BeginBatch() { ++batchDepth_; }
    void EndBatch();
    void Awake(Component& component);
    void NotifyActivation(SceneObject& object, bool active);
    SceneObject* CloneTree(const SceneObject& original, SceneObject* parent, CloneMap& map);
    void DestroyNow(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void ProcessDestroys();
    void UnloadScene();
    void CompactPasses();
    void Unregister(Component& component);
    void RemoveFromParentOrRoots(SceneObject& object);
    void RunFixedStep();
    void DispatchKeys();
    void DispatchKey(const KeyEvent& event);

    Platform& platform_;
    std::map<std::string, SceneBuilder> builders_;
    std::unique_ptr<Scene> scene_;
    std::optional<std::string> pendingLoad_;
    std::unordered_map<const SceneObject*, std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> keptRoots_;
    // The passes of a frame: components yet to start, and those with OnFrame / OnFixedStep.
    ComponentList unstarted_{&Component::unstartedSlot_};
    ComponentList eachFrame_{&Component::frameSlot_};
    ComponentList eachFixedStep_{&Component::fixedStepSlot_};
    std::vector<Component*> batchQueue_;
    int batchDepth_ = 0;
    std::vector<ObjectRef> pendingDestroy_;
    std::vector<Ref<Component>> pendingComponentDestroy_;
    std::vector<DelayedDestroy> delayedDestroy_;
    std::vector<PointerEvent> pointerQueue_;
    std::vector<KeyEvent> keyQueue_;
    std::optional<Vec2> pendingStick_;
    InputState input_;
    bool backRequested_ = false;
    SequenceScheduler sequences_;
    double fixedAccumulator_ = 0.0;
    int nextObjectId_ = 1;
};

// Shorthands for the running engine.
SceneObject* CreateObject(const std::string& name, SceneObject* parent = nullptr);
SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
void Destroy(SceneObject* object, float delaySeconds = 0.0f);
void KeepAcrossScenes(SceneObject* object);
SceneObject* FindActiveObject(const std::string& name);
bool LoadScene(const std::string& name);
void ReloadScene();

}  // namespace engine
