// Behaviour attached to a scene object. Components override only the hooks they need;
// the engine calls them in the order written down in engine.h.
//
// Copies: Instantiate clones every component with Clone(). ComponentOf<Derived> writes
// Clone() from Derived's copy constructor; a component that keeps pointers to objects of its
// own tree overrides RemapReferences to point the copy at the copied objects.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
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
    // A copy belongs to no object yet, shares no handles with its original, and has run no
    // hook.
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

    // Which of OnFrame and OnFixedStep this kind of component overrides: the engine's
    // passes visit only those, so thousands of plain cubes cost a frame nothing.
    // ComponentOf works it out from the class; by hand, claim both.
    enum RegularHook : unsigned { HOOK_FRAME = 1, HOOK_FIXED_STEP = 2 };
    virtual unsigned RegularHooks() const { return HOOK_FRAME | HOOK_FIXED_STEP; }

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

    // Made on first use: most components are never referred to by a handle.
    const std::shared_ptr<LifeAnchor>& Anchor() const;

private:
    friend class SceneObject;
    friend class Engine;
    friend class ComponentList;
    static constexpr std::size_t NO_SLOT = static_cast<std::size_t>(-1);

    SceneObject* owner_ = nullptr;
    mutable std::shared_ptr<LifeAnchor> anchor_;
    std::unordered_map<std::string, Routine> routines_;
    // Places in the engine's passes (see ComponentList).
    std::size_t unstartedSlot_ = NO_SLOT;
    std::size_t frameSlot_ = NO_SLOT;
    std::size_t fixedStepSlot_ = NO_SLOT;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool activeNotified_ = false;
    bool awaitingBatch_ = false;
    bool destroyed_ = false;
};

// A hook counts as overridden when the class, or one between it and Component, declares it;
// one the class declares private cannot be named here and counts as overridden too.
template <class D>
concept InheritsOnFrame = std::is_same_v<decltype(&D::OnFrame), void (Component::*)()>;
template <class D>
concept InheritsOnFixedStep = std::is_same_v<decltype(&D::OnFixedStep), void (Component::*)()>;

template <class Derived, class Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    unsigned RegularHooks() const override {
        return (InheritsOnFrame<Derived> ? 0u : Component::HOOK_FRAME) |
               (InheritsOnFixedStep<Derived> ? 0u : Component::HOOK_FIXED_STEP);
    }
};

}  // namespace engine
