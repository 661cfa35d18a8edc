// Behaviour attached to a scene object. Components override only the hooks they need;
// the engine calls them in the order written down in engine.h.
//
// Copies: Instantiate clones every component with Clone(). ComponentOf<Derived> writes
// Clone() from Derived's copy constructor; a component that keeps pointers to objects of its
// own tree overrides RemapReferences to point the copy at the copied objects.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/object_ref.h"
#include "engine/core/sequence.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
struct Contact;
class CloneMap;

class Component {
public:
    Component();
    // A copy belongs to no object yet, has its own life anchor, and has run no hook.
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual void RemapReferences(const CloneMap&) {}

    // Lifecycle hooks.
    virtual void OnCreate() {}      // once, when its object is first active in the hierarchy
    virtual void OnActivate() {}    // each time it becomes active and enabled
    virtual void OnStart() {}       // once, at the start of its first frame
    virtual void OnFrame() {}       // every frame while active and enabled
    virtual void OnFixedStep() {}   // every fixed step while active and enabled
    virtual void OnDeactivate() {}  // each time it stops being active and enabled
    virtual void OnDestroy() {}     // once, when destroyed, if OnCreate ran

    // Physics and particle hooks, raised on every component of the objects involved.
    virtual void OnContactBegin(const Contact&) {}
    virtual void OnTriggerBegin(Collider&) {}
    virtual void OnParticleHit(SceneObject&) {}

    SceneObject& Object() const { return *owner_; }
    Transform& GetTransform() const;
    bool HasObject() const { return owner_ != nullptr; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsCreated() const { return created_; }
    bool IsStarted() const { return started_; }

    template <class T>
    T* GetComponent() const;

    // Timed sequences owned by this component.
    SequenceId StartSequence(Sequence sequence);
    void StopSequence(SequenceId id);
    void StopAllSequences();

    // Routines that other code can start by name, with an argument list. Register them in
    // OnCreate: a copy does not inherit the routines of its template.
    void RegisterRoutine(const std::string& name, Routine routine);
    bool HasRoutine(const std::string& name) const;
    // Starts the named routine; false (and a log line) when there is none of that name.
    bool StartRoutine(const std::string& name, const RoutineArgs& args);

    const std::shared_ptr<LifeAnchor>& Anchor() const { return anchor_; }

private:
    friend class SceneObject;
    friend class Engine;

    SceneObject* owner_ = nullptr;
    std::shared_ptr<LifeAnchor> anchor_;
    std::unordered_map<std::string, Routine> routines_;
    std::size_t registryIndex_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool activeNotified_ = false;
    bool awaitingBatch_ = false;
    bool destroyed_ = false;
};

template <class Derived, class Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace engine
